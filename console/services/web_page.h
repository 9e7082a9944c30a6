#pragma once
// Web page reading: two buttons load the page
//   "http://" + web/host + "/1_MULTIMED/05_CORVALDIS/Utente_05040006.Html"
// (a host with a port, such as 127.0.0.1:8080, is accepted), copy the HTML of
// its root element into the hidden view TestoPonte and return the report of
// where two markers stand in it:
// - TastoLeggiWebPage1 uses the window's hidden embedded browser
//   AccessoWebPage and polls its ready state every 500 ms, the window's
//   events running all the while, without a time limit; markers "[§]" and
//   "[^]".
// - TastoLeggiWebPage2 drives a separate, invisible browser over WebDriver
//   (console/net/webdriver.h), waits at most 60 x 500 ms without processing
//   events, reloads and waits again; markers "[§]" and "[*]". The browser is
//   told to quit after use. Settings web/chromedriver and web/browser name the
//   programs when they are not on PATH.
// A failure of either browser is a run-time error: its box shows the number
// and a description naming the cause, and the program then ends.

#include <QObject>
#include <QString>
#include <QStringView>

#include "console/services/services.h"

class QWebEnginePage;

namespace korvane {

// The page the two readers load, for the host of the web/host setting.
QString webPageAddress(const QString& host);

// 1-based position of `marker` in `text`, found by an exact search from the
// first character; 0 when absent. Positions count UTF-16 characters, as the
// view holds its text.
int markerPosition(QStringView text, QStringView marker);

// AccessoWebPage: the hidden embedded browser, a child of the window found by
// that name. Its events (load progress, script results) run only while the
// window processes its events.
class EmbeddedBrowser : public QObject {
  Q_OBJECT  // so the window finds it by class and name

 public:
  explicit EmbeddedBrowser(QObject* parent = nullptr);
  ~EmbeddedBrowser() override;

  void navigate(const QString& url);
  // 1 while loading, 3 interactive, 4 complete (the document's readyState).
  // Each call also asks the page again; the answer arrives while events are
  // processed. Raises 440 when the page could not be loaded.
  int readyState();
  // document.documentElement.innerHTML, waiting for the page's answer while
  // processing events. Raises 91 when the document has no root element.
  QString documentInnerHtml(Ui& ui);

 private:
  QWebEnginePage* page_;
  int state_ = 0;
  bool finished_ = false;  // the last navigation finished loading
  bool asking_ = false;    // a readyState question is on its way
  QString failure_;        // why the last navigation failed, if it did
};

// The clicks of TastoLeggiWebPage1 and TastoLeggiWebPage2.
Outcome leggiWebPage1(ServiceContext& context);
Outcome leggiWebPage2(ServiceContext& context);

}  // namespace korvane
