// The behaviour of both web views: what they may load and what goes to the
// system's default application instead, the questions about that which wait
// for the user, new-window requests, the cloud view's finished and failed
// loads and its certificates, crashed web processes, script dialogs and the
// file chooser. Main thread only.
#pragma once

#include "base/gobj.h"
#include "base/uhr.h"
#include "clouds/navigation_kern.h"
#include "store/json.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <webkit2/webkit2.h>

namespace kiv {

class App;

class Navigation {
public:
    // `ladeGrenze`: how long a load in either view may take to commit
    // before it is stopped as timed out.
    Navigation(App& app, std::chrono::milliseconds ladeGrenze)
        : app_(app), ladeGrenze_(ladeGrenze) {}
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Listens to both views; call once, while they exist. Must go before
    // the views do.
    void verbinden(WebKitWebView* oberflaeche, WebKitWebView* rured);

    // The questions of the cloud view that wait for the user, oldest first,
    // as the interface gets them: [{"id", "adresse"}].
    Json aussenFragen() const;
    // The user's answer to a question: with `oeffnen` its address goes to
    // the default application. False when no question has that id (any
    // more).
    bool frageBeantworten(std::int64_t id, bool oeffnen);
    // The page that asked is gone, or the cloud changed: its questions go.
    void fragenVerwerfen();

    // Signal handlers; public for the C trampolines in the .cpp.
    bool richtlinie(WebKitWebView* ansicht, WebKitPolicyDecision* entscheidung,
                    WebKitPolicyDecisionType typ);
    void neuesFenster(WebKitWebView* ansicht, WebKitNavigationAction* aktion);
    void ladeStand(WebKitLoadEvent ereignis);
    void oberflaecheLadeStand(WebKitLoadEvent ereignis);
    void prozessBeendet(WebKitWebView* ansicht, WebKitWebProcessTerminationReason grund);
    bool ladeFehler(const char* uri, GError* fehler);
    void zertifikatNachpruefen();
    bool zertifikatAbgelehnt(const char* uri, GTlsCertificate* zertifikat,
                             GTlsCertificateFlags fehler);
    bool skriptDialog(WebKitScriptDialog* dialog);
    bool dateiWahl(WebKitFileChooserRequest* anfrage);

private:
    bool urteilAusfuehren(WebKitPolicyDecision* entscheidung, int urteil, const char* url);
    void nochmalLaden(const std::string& uri);
    void nachfragen(const char* url);
    void fragenMelden();
    // The cloud view's load failed: the interface, the tray and the start
    // payload learn it.
    void fehlerMelden(const std::string& text, int code);
    void zeitUeberschritten();

    App& app_;
    std::chrono::milliseconds ladeGrenze_;
    WebKitWebView* oberflaeche_ = nullptr;
    WebKitWebView* rured_ = nullptr;
    // The cloud view's current load failed: the "finished" that WebKit
    // sends after every failure is not a page.
    bool gescheitert_ = false;
    bool verworfen_ = false; // an empty page replaces one whose certificate failed
    // The current load was stopped here (timed out, or its process ended
    // for good) and reported: the failure WebKit sends after it is not one.
    bool angehalten_ = false;
    // Loads that have not committed yet, one per view.
    Uhr ruredUhr_, oberflaecheUhr_;
    Neustartbremse ruredNeustarts_, oberflaecheNeustarts_;
    // How often the current load was tried again after WebKit dropped it.
    int nochmalVersuche_ = 0;
    // The faults of a certificate rejected during the current load, for
    // the failure that follows.
    GTlsCertificateFlags zertifikatFehler_ = GTlsCertificateFlags(0);
    // Host and fingerprint of each certificate let into the view: a second
    // rejection of the same one fails instead of reloading in a loop.
    std::set<std::string> zugelassen_;
    Aussenfragen fragen_;
    // Cloud-view navigations to other sites that the user started and that
    // were let through while their frame was unknown. The response of the
    // main frame says nothing of a gesture; it is looked up here.
    std::deque<std::string> mitGeste_;
    // Questions to the cloud page still open when we go.
    GRef<GCancellable> abbruch_ = adoptieren(g_cancellable_new());
};

} // namespace kiv
