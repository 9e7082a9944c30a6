// Web page reading end to end: both buttons against a real http.server page,
// the embedded browser offscreen and the separate browser through
// chromedriver and headless chromium; and the failures that end the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QStandardPaths>

#include "console/services/web_page.h"
#include "tests/console/services/web_harness.h"

using webtest::Console;
using webtest::WebServer;

namespace {

std::string webIni(const std::string& host, const std::string& extra = {}) {
  return "[web]\nhost=" + host + "\n" + extra;
}

struct Page {
  const char* name;
  const char* body;
  bool first;   // holds "[§]"
  bool second;  // holds the button's second marker
};

// Each page is written with the marker the button looks for as the second one.
std::string html(const Page& page, const char* secondMarker) {
  std::string body = page.body;
  const std::string placeholder = "{2}";
  if (const auto at = body.find(placeholder); at != std::string::npos) body.replace(at, placeholder.size(), secondMarker);
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Prova</title></head>\n<body>" + body +
         "</body></html>\n";
}

const Page kPages[] = {
    {"only [§]", "<p>[§] e nient'altro</p>", true, false},
    {"no markers", "<p>Pagina senza segni</p>", false, false},
    {"both after non-ASCII text", "<p>Perché così: città, 日本語 😀 € {2} e poi [§].</p>", true, true},
};

// At each reported position TestoPonte holds the marker itself; 0 means the
// text has no such marker.
void expectPositions(Console& console, const Page& page, const QString& second) {
  const auto [a, b] = console.positions();
  const QString text = console.window->testoPonteText();
  EXPECT_TRUE(text.contains(QStringLiteral("<body>"))) << "TestoPonte holds the page's HTML";
  if (page.first) {
    ASSERT_GT(a, 1);  // the browser puts its own head before the body
    EXPECT_EQ(text.mid(a - 1, 3), QStringLiteral("[§]"));
  } else {
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(text.contains(QStringLiteral("[§]")));
  }
  if (page.second) {
    ASSERT_GT(b, 1);
    EXPECT_EQ(text.mid(b - 1, 3), second);
    EXPECT_LT(b, a);
  } else {
    EXPECT_EQ(b, 0);
  }
}

TEST(WebPageEmbedded, ReportsTheMarkerPositionsInTestoPonte) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    WebServer server(html(page, "[^]"));
    ASSERT_NE(server.port, 0);
    Console console(webIni(server.host()));

    EXPECT_TRUE(console.click("TastoLeggiWebPage1"));

    ASSERT_EQ(console.ui.boxes.size(), 1u);
    const auto& box = console.ui.boxes[0];
    EXPECT_EQ(box.title, "KORVANE");
    EXPECT_EQ(box.icon, korvane::Icon::none);
    const auto [a, b] = console.positions();
    EXPECT_EQ(box.text, "Lettura Pagina Web completata. Posizione [§] e [^] = " + std::to_string(a) + " - " +
                            std::to_string(b));
    expectPositions(console, page, QStringLiteral("[^]"));
    // Polled every 500 ms until complete, the events running meanwhile.
    ASSERT_FALSE(console.ui.eventWaits.empty());
    for (int ms : console.ui.eventWaits) EXPECT_EQ(ms, 500);
    EXPECT_TRUE(console.ui.pauses.empty());
  }
}

TEST(WebPageSeparate, LoadsTwiceReadsOnceAndReportsThePositions) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    WebServer server(html(page, "[*]"));
    ASSERT_NE(server.port, 0);
    Console console(webIni(server.host()));

    EXPECT_TRUE(console.click("TastoLeggiWebPage2"));

    ASSERT_EQ(console.ui.boxes.size(), 1u) << console.ui.boxes[0].text;
    const auto [a, b] = console.positions();
    EXPECT_EQ(console.ui.boxes[0].text, "Lettura Pagina Web completata. Posizione [§] e [*] = " +
                                            std::to_string(a) + " - " + std::to_string(b));
    expectPositions(console, page, QStringLiteral("[*]"));
    // The navigation and the reload; the page was complete at the first
    // reading of each wait, which comes after one pause.
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(console.ui.pauses, (std::vector<int>{500, 500}));
  }
}

TEST(WebPageFailures, AreRunTimeErrorsNamingTheCauseAndEndTheProgram) {
  struct Case {
    const char* name;
    const char* button;
    std::string extraSettings;
    bool emptyPath;  // no program can be found on PATH
    int number;
    const char* cause;
  };
  const std::string unreachable = "127.0.0.1:" + std::to_string(webtest::freePort());
  const Case cases[] = {
      {"no browser installed", "TastoLeggiWebPage2", "", true, 429, "No web browser installed"},
      {"driver does not start", "TastoLeggiWebPage2", "chromedriver=/bin/false\n", false, 429,
       "did not start"},
      {"page unreachable, separate browser", "TastoLeggiWebPage2", "", false, 440, "ERR_CONNECTION_REFUSED"},
      {"page unreachable, embedded browser", "TastoLeggiWebPage1", "", false, 440, "cannot be loaded"},
  };
  const QByteArray path = qgetenv("PATH");
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    QTemporaryDir emptyDir;
    if (row.emptyPath) qputenv("PATH", emptyDir.path().toLocal8Bit());
    Console console(webIni(unreachable, row.extraSettings));

    EXPECT_FALSE(console.click(row.button));
    qputenv("PATH", path);

    ASSERT_EQ(console.ui.boxes.size(), 1u);
    const std::string& text = console.ui.boxes[0].text;
    EXPECT_EQ(text.rfind("Run-time error '" + std::to_string(row.number) + "':", 0), 0u) << text;
    EXPECT_NE(text.find(row.cause), std::string::npos) << text;
    EXPECT_TRUE(console.ui.ended);
  }
  // No browser profile is left behind by the failed or finished runs.
  const QStringList left = QDir(QDir::tempPath()).entryList({QStringLiteral("korvane-browser-*")}, QDir::Dirs);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

TEST(WebPageAddress, AcceptsAHostWithAPort) {
  EXPECT_EQ(korvane::webPageAddress(QStringLiteral("127.0.0.1:8080")),
            QStringLiteral("http://127.0.0.1:8080/1_MULTIMED/05_CORVALDIS/Utente_05040006.Html"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The embedded browser shares OpenGL contexts with the widgets and, run as
  // root, cannot use Chromium's sandbox; both are settled before the
  // application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
