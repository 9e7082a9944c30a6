#pragma once
// The separate, invisible browser of TastoLeggiWebPage2: a small W3C
// WebDriver client of our own (JSON over HTTP through libcurl) that starts
// chromedriver on a free loopback port and drives a headless chromium with a
// temporary profile. The browser offers what the page reader relies on:
// visibility, navigate, ready state, refresh and the root element's HTML.
//
// quit() (and the destructor) ends the session, which closes the browser,
// stops the driver and deletes the temporary profile.
//
// Failures are run-time errors whose description names the cause:
//   429 the browser or the driver cannot be found or started, or the session
//       cannot be created;
//   440 a command failed (for example a page that cannot be reached);
//   91  the document has no root element.

#include <QString>
#include <QStringList>
#include <memory>

#include "console/net/webdriver_reply.h"

namespace korvane {

struct BrowserPrograms {
  QString driver;   // chromedriver: a path, or empty to search PATH
  QString browser;  // chromium: a path, or empty to search PATH
};

class WebDriverBrowser {
 public:
  // Finds both programs and starts the driver; the browser itself starts with
  // the first navigation, so visibility can still be chosen. Raises 429.
  explicit WebDriverBrowser(const BrowserPrograms& programs);
  ~WebDriverBrowser();
  WebDriverBrowser(const WebDriverBrowser&) = delete;
  WebDriverBrowser& operator=(const WebDriverBrowser&) = delete;

  void setVisible(bool visible);
  bool visible() const;

  // Loads the address. A page that takes longer than the page-load limit is
  // not a failure: the caller reads whatever the browser holds.
  void navigate(const QString& url);
  // 1 loading, 3 interactive, 4 complete (document.readyState).
  int readyState();
  void refresh();
  // document.documentElement.innerHTML; raises 91 when there is no root.
  QString documentInnerHtml();

  // Closes the browser and the driver and deletes the profile. Safe to call
  // more than once; never throws.
  void quit();

  // The path of the program that would be used (for messages and tests).
  static QString findProgram(const QString& configured, const QStringList& names);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvane
