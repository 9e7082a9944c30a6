#include "console/services/web_page.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>
#include <QUrl>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "common/error.h"
#include "console/net/webdriver.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace korvane {

namespace {

constexpr int kPollMs = 500;
constexpr int kSeparateBrowserPolls = 60;  // 60 x 500 ms = 30 s
constexpr int kScriptAnswerMs = 30000;

const QString kMarkerBoth = QStringLiteral("[§]");
const QString kMarkerEmbedded = QStringLiteral("[^]");
const QString kMarkerSeparate = QStringLiteral("[*]");

// The root element's HTML, or null when the document has none.
const QString kInnerHtmlScript =
    QStringLiteral("(function(){var e=document.documentElement;return e===null?null:e.innerHTML;})()");

[[noreturn]] void raiseNoRoot() {
  common::raise(common::kObjectNotSet,
                std::string(common::errorDescription(common::kObjectNotSet)) + " (the document has no root element)");
}

// The page address from the settings; an empty text, with the warning that
// says why, when web/host is missing or the file was refused.
QString configuredAddress(ServiceContext& c, Outcome& refused) {
  if (c.settings.refusal()) {
    refused = warning(*c.settings.refusal());
    return {};
  }
  const QString host = QString::fromStdString(c.settings.text("web/host")).trimmed();
  if (host.isEmpty()) {
    refused = warning("ERRORE: Server Web NON IMPOSTATO! (web/host in " + c.settings.path() + ")");
    return {};
  }
  return webPageAddress(host);
}

Outcome reportPositions(ServiceContext& c, const QString& secondMarker) {
  const QString text = c.window.testoPonteText();
  const int a = markerPosition(text, kMarkerBoth);
  const int b = markerPosition(text, secondMarker);
  return notice("Lettura Pagina Web completata. Posizione [§] e " + secondMarker.toStdString() + " = " +
                std::to_string(a) + " - " + std::to_string(b));
}

// A failed browser call is a run-time error with the client's number and
// description.
void raiseOnFailure(const webdriver::Status& status) {
  if (!status) common::raise(status.error, status.description);
}

template <class T>
T valueOrRaise(webdriver::Result<T> result) {
  raiseOnFailure(result.status);
  return std::move(result.value);
}

struct BusyPointer {
  Ui& ui;
  explicit BusyPointer(Ui& u) : ui(u) { ui.setBusyCursor(true); }
  ~BusyPointer() { ui.setBusyCursor(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

QString webPageAddress(const QString& host) {
  return QStringLiteral("http://") + host + QStringLiteral("/1_MULTIMED/05_CORVALDIS/Utente_05040006.Html");
}

int markerPosition(QStringView text, QStringView marker) {
  return static_cast<int>(text.indexOf(marker, 0, Qt::CaseSensitive)) + 1;
}

EmbeddedBrowser::EmbeddedBrowser(QObject* parent) : QObject(parent), page_(new QWebEnginePage(this)) {
  QObject::connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        state_ = 1;
        finished_ = false;
        failure_.clear();
        break;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        finished_ = true;
        break;
      case QWebEngineLoadingInfo::LoadFailedStatus:
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        finished_ = true;
        failure_ = info.errorString().isEmpty() ? QStringLiteral("error %1").arg(info.errorCode())
                                                : info.errorString();
        break;
    }
  });
}

// The page goes before its profile (the default one, which outlives it).
EmbeddedBrowser::~EmbeddedBrowser() { delete page_; }

void EmbeddedBrowser::navigate(const QString& url) {
  // Loading from now on, until the page reports otherwise: the previous
  // document's "complete" must not be taken for the new one's.
  state_ = 1;
  finished_ = false;
  asking_ = false;
  failure_.clear();
  page_->load(QUrl(url));
}

int EmbeddedBrowser::readyState() {
  if (!failure_.isEmpty())
    common::raise(440, "Automation error: the page " + page_->requestedUrl().toString().toStdString() +
                           " cannot be loaded (" + failure_.toStdString() + ")");
  if (finished_ && !asking_) {
    asking_ = true;
    QPointer<EmbeddedBrowser> self(this);
    page_->runJavaScript(QStringLiteral("document.readyState"), [self](const QVariant& v) {
      if (!self) return;
      self->asking_ = false;
      if (!self->finished_) return;  // a new navigation began meanwhile
      const QString s = v.toString();
      self->state_ = s == u"complete" ? 4 : s == u"interactive" ? 3 : 1;
    });
  }
  return state_;
}

QString EmbeddedBrowser::documentInnerHtml(Ui& ui) {
  auto answer = std::make_shared<std::optional<QVariant>>();
  page_->runJavaScript(kInnerHtmlScript, [answer](const QVariant& v) { *answer = v; });
  QElapsedTimer clock;
  clock.start();
  while (!answer->has_value()) {
    ui.waitForEvents(static_cast<int>(std::max<qint64>(kScriptAnswerMs - clock.elapsed() + 1, 1)));
    if (!answer->has_value() && clock.elapsed() > kScriptAnswerMs)
      common::raise(440, "Automation error: the embedded browser gave no document in " +
                             std::to_string(kScriptAnswerMs / 1000) + " seconds");
  }
  const QVariant& v = **answer;
  if (v.isNull() || v.typeId() != QMetaType::QString) raiseNoRoot();
  return v.toString();
}

Outcome leggiWebPage1(ServiceContext& c) {
  Outcome refused;
  const QString address = configuredAddress(c, refused);
  if (address.isEmpty()) return refused;
  auto& browser = c.window.serviceObject<EmbeddedBrowser>(QStringLiteral("AccessoWebPage"));
  BusyPointer busy(c.ui);

  // 1-2: navigate, then poll every 500 ms. The window's events run through
  // the whole pause, not once between pauses: the browser loads and answers
  // only while they run, and one round every 500 ms starves it (under a
  // real display the page then never completes).
  browser.navigate(address);
  int state = 0;
  do {
    c.ui.processEventsFor(kPollMs);
    state = browser.readyState();
    c.ui.processEvents();
  } while (state != 4);

  // 3-4: the root element's HTML becomes the text of TestoPonte.
  c.window.setTestoPonteText(QString());
  c.window.setTestoPonteText(browser.documentInnerHtml(c.ui));

  // 5-6
  c.ui.setBusyCursor(false);
  return reportPositions(c, kMarkerEmbedded);
}

Outcome leggiWebPage2(ServiceContext& c) {
  Outcome refused;
  const QString address = configuredAddress(c, refused);
  if (address.isEmpty()) return refused;
  BusyPointer busy(c.ui);

  // 1-3: the separate browser, invisible. The client is the handler's own;
  // if a step fails it is released (and the browser quits) on the way out.
  webdriver::Programs programs;
  programs.driver = c.settings.text("web/chromedriver");
  programs.browser = c.settings.text("web/browser");
  webdriver::Started started = webdriver::Client::start(programs);
  raiseOnFailure(started.status);
  std::unique_ptr<webdriver::Client> browser = std::move(started.client);
  browser->setVisible(false);
  raiseOnFailure(browser->navigate(address.toStdString()));

  // 4-5: at most 60 x 500 ms without processing events, reload, again.
  auto waitForComplete = [&] {
    for (int i = 0; i < kSeparateBrowserPolls; ++i) {
      c.ui.pause(kPollMs);
      if (valueOrRaise(browser->readyState()) == 4) break;
    }
  };
  waitForComplete();
  raiseOnFailure(browser->refresh());
  waitForComplete();

  // 6-7
  c.window.setTestoPonteText(QString());
  c.window.setTestoPonteText(QString::fromStdString(valueOrRaise(browser->documentInnerHtml())));

  // 8: release the client; the browser is told to quit rather than left
  // running with nobody to close it.
  browser->quit();
  browser.reset();

  // 9-10
  c.ui.setBusyCursor(false);
  return reportPositions(c, kMarkerSeparate);
}

}  // namespace korvane
