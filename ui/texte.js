// Every text of the interface, in German and English. Server and user texts
// never pass through here; they go into the page as they are, with
// textContent.

const texte = {
  de: {
    'app.laedt': 'KIV Rured startet …',

    'kopf.leiste': 'Kopfleiste',
    'kopf.cloudMenue': 'Cloud wählen: {name}',
    'kopf.keineCloud': 'Keine Cloud',
    'kopf.menue': 'Clouds',
    'kopf.verwalten': 'Clouds verwalten …',
    'kopf.hinzufuegen': 'Cloud hinzufügen …',
    'kopf.seiten': 'Seiten',
    'kopf.zurueck': 'Zurück',
    'kopf.startseite': 'Startseite der Cloud',
    'kopf.neuLaden': 'Neu laden',
    'kopf.fenster': 'Fenster',
    'kopf.min': 'Minimieren',
    'kopf.vollbild': 'Vollbild',
    'kopf.normal': 'Vollbild verlassen',
    'kopf.zu': 'Schließen',

    'seite.rured': 'Cloud',
    'seite.einstellungen': 'Einstellungen',
    'seite.hilfe': 'Hilfe',
    'seite.info': 'Info',

    'frage.titel': 'Eine Seite möchte außerhalb von KIV Rured öffnen:',
    'frage.mehr': '+{anzahl} weitere',
    'frage.oeffnen': 'Öffnen',
    'frage.ignorieren': 'Ignorieren',
    'frage.ansage': 'Eine Seite möchte {adresse} öffnen. Öffnen oder Ignorieren unter der Kopfleiste.',

    'toast.schliessen': 'Meldung schließen',
    'toast.angemeldet': 'Angemeldet als {benutzer}',
    'toast.gewechselt': 'Gewechselt zu {name}',
    'toast.umbenannt': 'Umbenannt in {name}',
    'toast.entfernt': '{name} entfernt',
    'toast.abgemeldet': 'Abgemeldet von {name}',
    'toast.kopiert': 'Details kopiert',
    'toast.testGesendet': 'Testmitteilung gesendet',
    'toast.ordner': 'Backup-Ordner: {pfad}',

    'start.titel': 'Ihre Cloud in einem eigenen Fenster',
    'start.text':
      'KIV Rured zeigt Ihre KIV-Cloud als Programm auf diesem Computer, holt ihre Backups in einen Ordner und meldet Neuigkeiten als Mitteilung.',
    'hinzu.titel': 'Cloud hinzufügen',
    'hinzu.titelErsetzen': 'Adresse von {name} ändern',
    'hinzu.text': 'Geben Sie die Adresse ein, unter der Sie Ihre Cloud im Browser öffnen.',
    'hinzu.adresse': 'Adresse der Cloud',
    'hinzu.beispiel': 'cloud.beispiel.de',
    'hinzu.pruefen': 'Prüfen',
    'hinzu.prueft': 'Adresse wird geprüft …',
    'hinzu.abbrechen': 'Abbrechen',
    'hinzu.schritte': 'Prüfung',
    'stufe.1': 'Adresse',
    'stufe.2': 'Name im Netz',
    'stufe.3': 'Verbindung',
    'stufe.4': 'Server-App',
    'stufe.ok': 'bestanden',
    'stufe.fehler': 'fehlgeschlagen',
    'stufe.offen': 'nicht geprüft',
    'stufe.laeuft': 'wird geprüft',
    'pruef.leer': 'Bitte geben Sie die Adresse Ihrer Cloud ein.',
    'pruef.unlesbar':
      'Das ist keine Webadresse. Schreiben Sie sie etwa so: cloud.beispiel.de oder https://cloud.beispiel.de/nextcloud',
    'pruef.dns':
      'Den Namen {host} gibt es im Netz nicht. Prüfen Sie die Schreibweise und ob dieser Computer online ist.',
    'pruef.verbindung':
      '{host} antwortet nicht. Vielleicht ist der Server aus, die Adresse falsch oder eine Firewall im Weg.',
    'pruef.zertifikat':
      'Diesem Computer ist das Zertifikat des Servers unbekannt. Sehen Sie es sich an und vertrauen Sie ihm, wenn es das richtige ist.',
    'pruef.zertifikatOhne':
      'Die sichere Verbindung zum Server ist gescheitert, und er hat kein Zertifikat gezeigt, dem man vertrauen könnte.',
    'pruef.nextcloud':
      'Unter dieser Adresse antwortet eine Nextcloud, aber die KIV-Rured-Server-App ist dort nicht installiert. Bitten Sie die Verwaltung Ihrer Cloud, sie einzurichten.',
    'pruef.keineRured':
      'Der Server antwortet (HTTP {http}), aber weder eine Nextcloud noch die KIV-Rured-Server-App ist unter dieser Adresse zu finden. Fehlt vielleicht ein Pfad wie /nextcloud?',
    'pruef.unbekannt': 'Die Prüfung ist fehlgeschlagen.',
    'pruef.technisch': 'Technische Angabe',
    'hinzu.zertAnsehen': 'Zertifikat ansehen …',
    'hinzu.gefunden': 'Cloud gefunden',
    'hinzu.version': 'Version {version}',
    'hinzu.unverschluesseltTitel': 'Unverschlüsselte Verbindung',
    'hinzu.unverschluesselt':
      'Alles, was Sie an diese Cloud senden, auch Ihr Passwort, kann im Netz mitgelesen werden. Verbinden Sie sich nur in einem Netz, dem Sie vertrauen.',
    'hinzu.nichtEingerichtetTitel': 'Server-App noch nicht eingerichtet',
    'hinzu.nichtEingerichtet':
      'Sie können sich schon verbinden. Backups und Mitteilungen beginnen, sobald die Verwaltung Ihrer Cloud die Einrichtung abgeschlossen hat.',
    'hinzu.verbinden': 'Verbinden',
    'hinzu.verbindet': 'Wird verbunden …',
    'hinzu.schonDa': 'Diese Cloud ist schon in der Liste; KIV Rured verbindet sie erneut.',

    'zert.titel': 'Unbekanntes Zertifikat',
    'zert.text':
      '{endpunkt} zeigt ein Zertifikat, dem dieser Computer nicht vertraut. Bei einem eigenen Server mit selbst ausgestelltem Zertifikat ist das üblich – es kann aber auch heißen, dass jemand die Verbindung abfängt.',
    'zert.server': 'Server',
    'zert.fingerabdruck': 'SHA-256-Fingerabdruck',
    'zert.warnung':
      'Vertrauen Sie nur, wenn dieser Fingerabdruck genau mit dem übereinstimmt, den Ihnen die Verwaltung Ihrer Cloud genannt hat. KIV Rured nimmt dann für diesen Server genau dieses Zertifikat an.',
    'zert.abbrechen': 'Abbrechen',
    'zert.vertrauen': 'Vertrauen und fortfahren',

    'rured.laedt': '{name} wird geladen …',
    'rured.fehlerTitel': 'Die Cloud lässt sich nicht laden',
    'rured.fehlerCode': 'Fehlercode {code}',
    'rured.nochmal': 'Erneut versuchen',
    'rured.startseite': 'Zur Startseite',

    'clouds.titel': 'Clouds',
    'clouds.text': 'Alle Clouds, die KIV Rured kennt. Es arbeitet immer mit einer: der aktiven.',
    'clouds.liste': 'Bekannte Clouds',
    'clouds.aktiv': 'Aktiv',
    'clouds.angemeldet': 'Angemeldet als {benutzer}',
    'clouds.nichtAngemeldet': 'Nicht angemeldet',
    'schluesselbund.warten': 'Warte auf den Schlüsselbund …',
    'schluesselbund.gesperrt': 'Schlüsselbund gesperrt: bitte entsperren, um sich anzumelden',
    'schluesselbund.titelWarten': 'Warte auf den Schlüsselbund',
    'schluesselbund.textWarten': 'Ihre Anmeldungen liegen im Schlüsselbund der Arbeitsumgebung. Sobald er bereit ist, meldet sich KIV Rured von selbst an.',
    'schluesselbund.titelGesperrt': 'Der Schlüsselbund ist gesperrt',
    'schluesselbund.textGesperrt': 'Entsperren Sie ihn, zum Beispiel in der Abfrage, die er zeigt. Danach meldet sich KIV Rured von selbst an.',
    'clouds.wechseln': 'Öffnen',
    'clouds.wechselnName': '{name} öffnen',
    'clouds.umbenennen': 'Umbenennen',
    'clouds.umbenennenName': '{name} umbenennen',
    'clouds.neuerName': 'Neuer Name für {name}',
    'clouds.speichern': 'Sichern',
    'clouds.abmelden': 'Abmelden',
    'clouds.abmeldenName': 'Von {name} abmelden',
    'clouds.adresse': 'Adresse ändern …',
    'clouds.adresseName': 'Adresse ändern für {name}',
    'clouds.entfernen': 'Entfernen …',
    'clouds.entfernenName': '{name} entfernen',
    'clouds.hinzufuegen': 'Cloud hinzufügen …',
    'clouds.leerTitel': 'Noch keine Cloud',
    'clouds.leerText': 'Fügen Sie die Adresse Ihrer Cloud hinzu, um zu beginnen.',
    'entfernen.titel': '„{name}“ entfernen?',
    'entfernen.text':
      'KIV Rured vergisst diese Cloud und ihr App-Passwort auf diesem Computer. Bereits geholte Backups bleiben in ihrem Ordner.',
    'entfernen.ja': 'Entfernen',
    'entfernen.nein': 'Abbrechen',

    'einst.titel': 'Einstellungen',
    'gruppe.allgemein': 'Allgemein',
    'gruppe.backups': 'Backups',
    'gruppe.mitteilungen': 'Mitteilungen',
    'gruppe.daten': 'Daten',
    'einst.sprache': 'Sprache',
    'sprache.system': 'Wie das System',
    'sprache.de': 'Deutsch',
    'sprache.en': 'English',
    'einst.farbe': 'Fensterfarbe',
    'einst.farbeText': 'Hintergrund des Fensters und dieser Oberfläche',
    'farbe.nacht': 'Nachtblau',
    'farbe.graphit': 'Graphit',
    'farbe.tanne': 'Tanne',
    'farbe.sand': 'Sand',
    'farbe.hell': 'Hell',
    'farbe.eigene': 'Eigene Farbe',
    'einst.leiste': 'Symbol im Infobereich',
    'einst.leisteText': 'Beim Schließen des Fensters läuft KIV Rured im Hintergrund weiter.',
    'einst.leisteFehlt': 'Dieser Desktop zeigt gerade keinen Infobereich an.',
    'einst.fensterBeimAnmelden': 'Fenster beim Anmelden zeigen',
    'einst.fensterBeimAnmeldenText': 'Sonst startet KIV Rured beim Anmelden unsichtbar im Hintergrund.',
    'einst.autostart': 'Beim Anmelden starten',
    'einst.autostartText': 'KIV Rured startet, sobald Sie sich an diesem Computer anmelden.',
    'einst.autostartNicht': 'Auf diesem System nicht möglich.',
    'einst.backupsAuto': 'Backups automatisch holen',
    'einst.backupsAutoText': 'Alle 15 Minuten nach neuen Backups sehen.',
    'einst.ordner': 'Backup-Ordner',
    'einst.keinOrdner': 'Kein Ordner gewählt',
    'einst.waehlen': 'Wählen …',
    'einst.waehlenName': 'Backup-Ordner wählen',
    'einst.oeffnen': 'Öffnen',
    'einst.oeffnenName': 'Backup-Ordner öffnen',
    'einst.jetzt': 'Jetzt holen',
    'einst.jetztName': 'Backups jetzt holen',
    'einst.status': 'Letzter Stand',
    'einst.mitteilungen': 'Mitteilungen zeigen',
    'einst.mitteilungenText': 'Neuigkeiten der Cloud und Backup-Fehler als Mitteilung auf dem Desktop.',
    'einst.test': 'Test senden',
    'einst.testName': 'Testmitteilung senden',
    'einst.datenOrdner': 'Datenordner',
    'einst.zeigen': 'Zeigen',
    'einst.zeigenName': 'Datenordner zeigen',

    'backup.leer': 'Seit dem Start noch kein Backup-Lauf.',
    'backup.sucht': 'Sucht nach neuen Backups …',
    'backup.laeuft': 'Backup {n} von {m} wird geholt …',
    'backup.okKeine': 'Alles aktuell, keine neuen Backups.',
    'backup.okEins': '1 neues Backup gesichert.',
    'backup.okViele': '{n} neue Backups gesichert.',
    'backup.insgesamtEins': '1 Backup insgesamt auf diesem Computer',
    'backup.insgesamt': '{n} Backups insgesamt auf diesem Computer',
    'backup.fehler': 'Der letzte Lauf ist fehlgeschlagen.',
    'backup.anmeldung': 'Nicht angemeldet. Melden Sie sich bei der Cloud an, um Backups zu holen.',
    'backup.ziel': 'Wählen Sie zuerst einen Ordner für die Backups.',
    'backup.zielFehlt':
      'Den Ordner {pfad} gibt es nicht. Wählen Sie einen anderen oder schließen Sie sein Laufwerk an.',
    'backup.fortschritt': 'Fortschritt',

    'hilfe.titel': 'Hilfe',
    'hilfe.verbindenTitel': 'Eine Cloud verbinden',
    'hilfe.verbinden':
      'Geben Sie die Adresse Ihrer Cloud ein, so wie Sie sie im Browser öffnen, und wählen Sie „Prüfen“. KIV Rured sieht nach, ob der Name im Netz zu finden ist, ob der Server antwortet und ob die KIV-Rured-Server-App dort läuft. Ist alles in Ordnung, wählen Sie „Verbinden“. Melden Sie sich dann im Fenster bei Ihrer Cloud an und erlauben Sie den Zugriff: KIV Rured bekommt ein eigenes App-Passwort, das im Schlüsselbund Ihres Desktops liegt. Ihr eigenes Passwort speichert es nie.',
    'hilfe.zertifikatTitel': 'Einem Zertifikat vertrauen',
    'hilfe.zertifikat':
      'Hat Ihr Server ein selbst ausgestelltes Zertifikat, zeigt KIV Rured dessen Fingerabdruck. Vergleichen Sie ihn Zeichen für Zeichen mit dem, den Ihnen die Verwaltung Ihrer Cloud nennt. Nur wenn beide gleich sind, wählen Sie „Vertrauen und fortfahren“. Ändert sich das Zertifikat später, fragt KIV Rured erneut.',
    'hilfe.mehrereTitel': 'Mehrere Clouds',
    'hilfe.mehrere':
      'Über den Namen der Cloud links oben wechseln Sie zwischen Ihren Clouds, fügen eine hinzu oder öffnen die Liste. Dort können Sie eine Cloud umbenennen (auch mit F2), sich abmelden oder sie entfernen. Backups und Mitteilungen gelten immer der aktiven Cloud.',
    'hilfe.backupsTitel': 'Backups',
    'hilfe.backups':
      'Wählen Sie in den Einstellungen einen Ordner. Mit „Jetzt holen“ oder automatisch alle 15 Minuten lädt KIV Rured die neuen Backups Ihrer Cloud dorthin, prüft jede Datei mit ihrer SHA-256-Prüfsumme und meldet der Cloud, dass sie abgeholt wurde. Eine beschädigte Datei wird nie als Backup abgelegt.',
    'hilfe.mitteilungenTitel': 'Mitteilungen',
    'hilfe.mitteilungen':
      'Neuigkeiten Ihrer Cloud erscheinen als Mitteilung auf dem Desktop. Ein Klick darauf öffnet die passende Seite der Cloud. Mit „Test senden“ in den Einstellungen sehen Sie, ob Ihr Desktop Mitteilungen zeigt.',
    'hilfe.fensterTitel': 'Fenster und Kopfleiste',
    'hilfe.fenster':
      'KIV Rured startet im Vollbild: die Cloud füllt den ganzen Bildschirm, und die Kopfleiste erscheint, wenn Sie mit der Maus an den oberen Rand gehen. Im normalen Fenster steht die Kopfleiste immer oben; dort ziehen Sie das Fenster und wechseln mit einem Doppelklick die Art. Schließen Sie das Fenster, läuft KIV Rured im Hintergrund weiter, solange das Symbol im Infobereich eingeschaltet ist.',
    'hilfe.aussenTitel': 'Was eine Seite öffnen möchte',
    'hilfe.aussen':
      'Links und Fenster zu anderen Websites, E-Mail-Adressen und Telefonnummern öffnet KIV Rured in Ihrem Standardprogramm, wenn Sie sie anklicken. Will eine Seite – oder eine andere Website, die in ihr steckt – so etwas ohne Ihren Klick öffnen, fragt KIV Rured zuerst unter der Kopfleiste nach: „Öffnen“ gibt die Adresse an Ihr Standardprogramm weiter, „Ignorieren“ verwirft sie. Verlassen Sie die Seite, verfallen ihre offenen Fragen.',
    'hilfe.tastenTitel': 'Tastenkürzel',
    'hilfe.taste': 'Taste',
    'hilfe.wirkung': 'Wirkung',
    'taste.neuLaden': 'Seite der Cloud neu laden',
    'taste.zurueck': 'Zurück',
    'taste.vor': 'Vorwärts',
    'taste.zoom': 'Vergrößern, verkleinern, Originalgröße',
    'taste.vollbild': 'Vollbild ein oder aus',
    'taste.einstellungen': 'Einstellungen',
    'taste.min': 'Fenster minimieren',
    'taste.beenden': 'KIV Rured beenden',
    'taste.escape': 'Menü oder Dialog schließen',
    'taste.f2': 'Cloud in der Liste umbenennen',
    'hilfe.mehrTitel': 'Mehr',
    'hilfe.nextcloud': 'Handbuch von Nextcloud für Benutzer',

    'info.untertitel': 'Ihre KIV-Cloud als Programm auf dem Desktop',
    'info.version': 'Version',
    'info.ordner': 'Datenordner',
    'info.sprache': 'Sprache',
    'info.clouds': 'Clouds',
    'info.kopieren': 'Details kopieren',
    'info.zeigen': 'Zeigen',
    'info.zeigenName': 'Datenordner zeigen',

    'zu.titel': 'KIV Rured läuft weiter',
    'zu.text':
      'KIV Rured holt weiter Backups und zeigt Mitteilungen. Dieser Desktop hat keinen Infobereich für sein Symbol, deshalb wird das Fenster nur minimiert: Sie holen es aus der Taskleiste oder dem Dock zurück oder starten KIV Rured erneut aus dem Anwendungsmenü.',
    'zu.beenden':
      'Soll KIV Rured stattdessen ganz beenden, schalten Sie in den Einstellungen „Symbol im Infobereich“ aus oder drücken Strg+Q.',
    'zu.ok': 'Minimieren',
    'zu.abbrechen': 'Abbrechen',

    'fehler.allgemein': 'Das hat nicht geklappt: {text}',
  },

  en: {
    'app.laedt': 'KIV Rured is starting…',

    'kopf.leiste': 'Header bar',
    'kopf.cloudMenue': 'Choose cloud: {name}',
    'kopf.keineCloud': 'No cloud',
    'kopf.menue': 'Clouds',
    'kopf.verwalten': 'Manage clouds…',
    'kopf.hinzufuegen': 'Add cloud…',
    'kopf.seiten': 'Pages',
    'kopf.zurueck': 'Back',
    'kopf.startseite': 'Cloud start page',
    'kopf.neuLaden': 'Reload',
    'kopf.fenster': 'Window',
    'kopf.min': 'Minimise',
    'kopf.vollbild': 'Full window',
    'kopf.normal': 'Leave full window',
    'kopf.zu': 'Close',

    'seite.rured': 'Cloud',
    'seite.einstellungen': 'Settings',
    'seite.hilfe': 'Help',
    'seite.info': 'About',

    'frage.titel': 'A page wants to open outside KIV Rured:',
    'frage.mehr': '+{anzahl} more',
    'frage.oeffnen': 'Open',
    'frage.ignorieren': 'Ignore',
    'frage.ansage': 'A page wants to open {adresse}. Open or Ignore below the header bar.',

    'toast.schliessen': 'Dismiss',
    'toast.angemeldet': 'Signed in as {benutzer}',
    'toast.gewechselt': 'Switched to {name}',
    'toast.umbenannt': 'Renamed to {name}',
    'toast.entfernt': '{name} removed',
    'toast.abgemeldet': 'Signed out of {name}',
    'toast.kopiert': 'Details copied',
    'toast.testGesendet': 'Test notification sent',
    'toast.ordner': 'Backup folder: {pfad}',

    'start.titel': 'Your cloud in its own window',
    'start.text':
      'KIV Rured shows your KIV cloud as an application on this computer, fetches its backups into a folder and brings its news as desktop notifications.',
    'hinzu.titel': 'Add a cloud',
    'hinzu.titelErsetzen': 'Change the address of {name}',
    'hinzu.text': 'Enter the address at which you open your cloud in a browser.',
    'hinzu.adresse': 'Cloud address',
    'hinzu.beispiel': 'cloud.example.com',
    'hinzu.pruefen': 'Check',
    'hinzu.prueft': 'Checking the address…',
    'hinzu.abbrechen': 'Cancel',
    'hinzu.schritte': 'Check',
    'stufe.1': 'Address',
    'stufe.2': 'Name lookup',
    'stufe.3': 'Connection',
    'stufe.4': 'Server app',
    'stufe.ok': 'passed',
    'stufe.fehler': 'failed',
    'stufe.offen': 'not checked',
    'stufe.laeuft': 'checking',
    'pruef.leer': 'Please enter the address of your cloud.',
    'pruef.unlesbar':
      'This is not a web address. Type it like cloud.example.com or https://cloud.example.com/nextcloud',
    'pruef.dns':
      'The name {host} could not be found. Check the spelling, and whether this computer is online.',
    'pruef.verbindung':
      '{host} does not answer. The server may be off, the address wrong, or a firewall in the way.',
    'pruef.zertifikat':
      'This computer does not know the server’s certificate. Review it, and trust it if it is the right one.',
    'pruef.zertifikatOhne':
      'The secure connection to the server failed, and it showed no certificate that could be trusted.',
    'pruef.nextcloud':
      'A Nextcloud answers at this address, but the KIV Rured server app is not installed on it. Ask your cloud’s administrator to set it up.',
    'pruef.keineRured':
      'The server answers (HTTP {http}), but neither a Nextcloud nor the KIV Rured server app is at this address. Does it need a path such as /nextcloud?',
    'pruef.unbekannt': 'The check failed.',
    'pruef.technisch': 'Technical detail',
    'hinzu.zertAnsehen': 'Review certificate…',
    'hinzu.gefunden': 'Cloud found',
    'hinzu.version': 'Version {version}',
    'hinzu.unverschluesseltTitel': 'Unencrypted connection',
    'hinzu.unverschluesselt':
      'Everything you send to this cloud, your password included, can be read on the network. Connect only on a network you trust.',
    'hinzu.nichtEingerichtetTitel': 'Server app not set up yet',
    'hinzu.nichtEingerichtet':
      'You can connect now. Backups and notifications start once your cloud’s administrator has finished the setup.',
    'hinzu.verbinden': 'Connect',
    'hinzu.verbindet': 'Connecting…',
    'hinzu.schonDa': 'This cloud is already in the list; KIV Rured connects it again.',

    'zert.titel': 'Unknown certificate',
    'zert.text':
      '{endpunkt} presents a certificate that this computer does not trust. That is usual for your own server with a self-signed certificate — but it can also mean that someone is intercepting the connection.',
    'zert.server': 'Server',
    'zert.fingerabdruck': 'SHA-256 fingerprint',
    'zert.warnung':
      'Trust it only if this fingerprint matches exactly the one your cloud’s administrator gave you. KIV Rured will then accept exactly this certificate for this server.',
    'zert.abbrechen': 'Cancel',
    'zert.vertrauen': 'Trust and continue',

    'rured.laedt': 'Loading {name}…',
    'rured.fehlerTitel': 'The cloud could not be loaded',
    'rured.fehlerCode': 'Error code {code}',
    'rured.nochmal': 'Try again',
    'rured.startseite': 'Go to start page',

    'clouds.titel': 'Clouds',
    'clouds.text': 'All clouds KIV Rured knows. It works with one at a time: the active one.',
    'clouds.liste': 'Known clouds',
    'clouds.aktiv': 'Active',
    'clouds.angemeldet': 'Signed in as {benutzer}',
    'clouds.nichtAngemeldet': 'Not signed in',
    'schluesselbund.warten': 'Waiting for the keyring …',
    'schluesselbund.gesperrt': 'Keyring locked: unlock it to sign in',
    'schluesselbund.titelWarten': 'Waiting for the keyring',
    'schluesselbund.textWarten': 'Your sign-ins are kept in the desktop keyring. As soon as it is available, KIV Rured signs in by itself.',
    'schluesselbund.titelGesperrt': 'The keyring is locked',
    'schluesselbund.textGesperrt': 'Unlock it, for example in the prompt it shows. KIV Rured then signs in by itself.',
    'clouds.wechseln': 'Open',
    'clouds.wechselnName': 'Open {name}',
    'clouds.umbenennen': 'Rename',
    'clouds.umbenennenName': 'Rename {name}',
    'clouds.neuerName': 'New name for {name}',
    'clouds.speichern': 'Save',
    'clouds.abmelden': 'Sign out',
    'clouds.abmeldenName': 'Sign out of {name}',
    'clouds.adresse': 'Change address…',
    'clouds.adresseName': 'Change address of {name}',
    'clouds.entfernen': 'Remove…',
    'clouds.entfernenName': 'Remove {name}',
    'clouds.hinzufuegen': 'Add cloud…',
    'clouds.leerTitel': 'No cloud yet',
    'clouds.leerText': 'Add the address of your cloud to begin.',
    'entfernen.titel': 'Remove “{name}”?',
    'entfernen.text':
      'KIV Rured forgets this cloud and its app password on this computer. Backups already fetched stay in their folder.',
    'entfernen.ja': 'Remove',
    'entfernen.nein': 'Cancel',

    'einst.titel': 'Settings',
    'gruppe.allgemein': 'General',
    'gruppe.backups': 'Backups',
    'gruppe.mitteilungen': 'Notifications',
    'gruppe.daten': 'Data',
    'einst.sprache': 'Language',
    'sprache.system': 'As the system',
    'sprache.de': 'Deutsch',
    'sprache.en': 'English',
    'einst.farbe': 'Window colour',
    'einst.farbeText': 'Background of the window and of this interface',
    'farbe.nacht': 'Night blue',
    'farbe.graphit': 'Graphite',
    'farbe.tanne': 'Fir',
    'farbe.sand': 'Sand',
    'farbe.hell': 'Light',
    'farbe.eigene': 'Custom colour',
    'einst.leiste': 'Icon in the system tray',
    'einst.leisteText': 'Closing the window keeps KIV Rured running in the background.',
    'einst.leisteFehlt': 'This desktop shows no system tray right now.',
    'einst.fensterBeimAnmelden': 'Show the window at login',
    'einst.fensterBeimAnmeldenText': 'Otherwise KIV Rured starts hidden in the background at login.',
    'einst.autostart': 'Start at login',
    'einst.autostartText': 'KIV Rured starts as soon as you log in to this computer.',
    'einst.autostartNicht': 'Not possible on this system.',
    'einst.backupsAuto': 'Fetch backups automatically',
    'einst.backupsAutoText': 'Look for new backups every 15 minutes.',
    'einst.ordner': 'Backup folder',
    'einst.keinOrdner': 'No folder chosen',
    'einst.waehlen': 'Choose…',
    'einst.waehlenName': 'Choose the backup folder',
    'einst.oeffnen': 'Open',
    'einst.oeffnenName': 'Open the backup folder',
    'einst.jetzt': 'Fetch now',
    'einst.jetztName': 'Fetch backups now',
    'einst.status': 'Last state',
    'einst.mitteilungen': 'Show notifications',
    'einst.mitteilungenText': 'News of the cloud and backup failures as desktop notifications.',
    'einst.test': 'Send a test',
    'einst.testName': 'Send a test notification',
    'einst.datenOrdner': 'Data folder',
    'einst.zeigen': 'Show',
    'einst.zeigenName': 'Show the data folder',

    'backup.leer': 'No backup run since start.',
    'backup.sucht': 'Looking for new backups…',
    'backup.laeuft': 'Fetching backup {n} of {m}…',
    'backup.okKeine': 'Up to date, no new backups.',
    'backup.okEins': '1 new backup saved.',
    'backup.okViele': '{n} new backups saved.',
    'backup.insgesamtEins': '1 backup on this computer in all',
    'backup.insgesamt': '{n} backups on this computer in all',
    'backup.fehler': 'The last run failed.',
    'backup.anmeldung': 'Not signed in. Sign in to the cloud to fetch backups.',
    'backup.ziel': 'Choose a folder for the backups first.',
    'backup.zielFehlt': 'The folder {pfad} does not exist. Choose another one or connect its drive.',
    'backup.fortschritt': 'Progress',

    'hilfe.titel': 'Help',
    'hilfe.verbindenTitel': 'Connecting a cloud',
    'hilfe.verbinden':
      'Type the address of your cloud as you open it in a browser and choose “Check”. KIV Rured looks up the name, tries to reach the server and asks whether the KIV Rured server app runs there. When all is well, choose “Connect”. Then sign in to your cloud in the window and allow access: KIV Rured receives an app password of its own, which it keeps in your desktop’s keyring. It never stores your own password.',
    'hilfe.zertifikatTitel': 'Trusting a certificate',
    'hilfe.zertifikat':
      'When your server has a self-signed certificate, KIV Rured shows its fingerprint. Compare it character by character with the one your cloud’s administrator gives you. Only when both are the same, choose “Trust and continue”. Should the certificate change later, KIV Rured asks again.',
    'hilfe.mehrereTitel': 'Several clouds',
    'hilfe.mehrere':
      'The cloud’s name at the top left switches between your clouds, adds one or opens the list. There you rename a cloud (also with F2), sign out or remove it. Backups and notifications always belong to the active cloud.',
    'hilfe.backupsTitel': 'Backups',
    'hilfe.backups':
      'Choose a folder in the settings. With “Fetch now”, or automatically every 15 minutes, KIV Rured downloads your cloud’s new backups into it, checks every file against its SHA-256 checksum and tells the cloud that it was collected. A damaged file is never filed as a backup.',
    'hilfe.mitteilungenTitel': 'Notifications',
    'hilfe.mitteilungen':
      'News from your cloud appears as desktop notifications. A click on one opens the matching page of the cloud. “Send a test” in the settings shows whether your desktop displays notifications.',
    'hilfe.fensterTitel': 'The window and the header bar',
    'hilfe.fenster':
      'KIV Rured starts in full window: the cloud fills the whole screen, and the header bar appears when you move the pointer to the top edge. In a normal window the header bar is always at the top; drag the window by it, and double-click it to switch modes. When you close the window, KIV Rured keeps running in the background as long as its tray icon is on.',
    'hilfe.aussenTitel': 'What a page wants to open',
    'hilfe.aussen':
      'Links and windows to other websites, email addresses and phone numbers open in your default application when you click them. When a page – or another website inside it – wants to open one without your click, KIV Rured asks first, below the header bar: “Open” hands the address to your default application, “Ignore” drops it. When you leave the page, its open questions lapse.',
    'hilfe.tastenTitel': 'Keyboard shortcuts',
    'hilfe.taste': 'Key',
    'hilfe.wirkung': 'Action',
    'taste.neuLaden': 'Reload the cloud’s page',
    'taste.zurueck': 'Back',
    'taste.vor': 'Forward',
    'taste.zoom': 'Zoom in, zoom out, actual size',
    'taste.vollbild': 'Full window on or off',
    'taste.einstellungen': 'Settings',
    'taste.min': 'Minimise the window',
    'taste.beenden': 'Quit KIV Rured',
    'taste.escape': 'Close a menu or dialog',
    'taste.f2': 'Rename a cloud in the list',
    'hilfe.mehrTitel': 'More',
    'hilfe.nextcloud': 'Nextcloud’s user manual',

    'info.untertitel': 'Your KIV cloud as a desktop application',
    'info.version': 'Version',
    'info.ordner': 'Data folder',
    'info.sprache': 'Language',
    'info.clouds': 'Clouds',
    'info.kopieren': 'Copy details',
    'info.zeigen': 'Show',
    'info.zeigenName': 'Show the data folder',

    'zu.titel': 'KIV Rured keeps running',
    'zu.text':
      'KIV Rured goes on fetching backups and showing notifications. This desktop has no system tray for its icon, so the window is only minimized: bring it back from the taskbar or dock, or start KIV Rured again from your applications menu.',
    'zu.beenden':
      'To quit KIV Rured instead, turn off “Icon in the system tray” in the settings, or press Ctrl+Q.',
    'zu.ok': 'Minimize',
    'zu.abbrechen': 'Cancel',

    'fehler.allgemein': 'That did not work: {text}',
  },
};

let sprache = 'de';

// The language as the native side decides it: the user's choice when it is
// "de" or "en", else the system's.
export function spracheWaehlen(einstellungen, englischSystem) {
  const wahl = einstellungen?.sprache;
  if (wahl === 'en' || wahl === 'de') sprache = wahl;
  else sprache = englischSystem ? 'en' : 'de';
  document.documentElement.lang = sprache;
  return sprache;
}

export function aktuelleSprache() {
  return sprache;
}

// The text for a key, with {name} placeholders filled in. Values are
// inserted as plain text; the result must still go into the page with
// textContent.
export function t(schluessel, werte = {}) {
  const text = texte[sprache][schluessel] ?? texte.de[schluessel] ?? schluessel;
  return text.replace(/\{(\w+)\}/g, (_, n) => (n in werte ? String(werte[n]) : `{${n}}`));
}

// Fills every element that names its text in data attributes: data-t for
// the content, data-t-label, data-t-title and data-t-placeholder for those
// attributes.
export function uebersetzen(wurzel = document) {
  for (const el of wurzel.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  for (const el of wurzel.querySelectorAll('[data-t-label]'))
    el.setAttribute('aria-label', t(el.dataset.tLabel));
  for (const el of wurzel.querySelectorAll('[data-t-title]'))
    el.setAttribute('title', t(el.dataset.tTitle));
  for (const el of wurzel.querySelectorAll('[data-t-placeholder]'))
    el.setAttribute('placeholder', t(el.dataset.tPlaceholder));
}

// The whole table, for the check that a language switch leaves no text of
// the other language behind.
export const alleTexte = texte;
