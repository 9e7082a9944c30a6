/*
 * Checks how Settings reads an ini file: typed lookups with defaults, refusal of a password that
 * others could read, passwords from the environment, and reloading. Each test writes a real file
 * with a chosen mode through the fixture, builds Settings on its path and asks for values by
 * "section/key". The permission bits count as much as the text, since the same content is refused
 * or used depending on them.
 */
#include "console/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

namespace korvane {
namespace {

// A settings file in a fresh folder, with the given mode.
class SettingsFile : public ::testing::Test {
 protected:
  std::string write(const std::string& body, mode_t mode) {
    const std::string path = dir_.filePath("korvane.ini").toStdString();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the mode changes. A second call in the same test replaces the whole file at the same
    // path.
    std::ofstream(path) << body;
    ::chmod(path.c_str(), mode);
    return path;
  }
  // The environment belongs to the whole process, so a variable left set here would leak into the
  // next test.
  void TearDown() override {
    ::unsetenv("KORVANE_FTP_PASSWORD");
    ::unsetenv("KORVANE_CONFIG");
  }
  QTemporaryDir dir_;
};

TEST_F(SettingsFile, ReadsTypedValuesWithDefaults) {
  const std::string path = write(
      "[ftp]\nserver=ftp.example.org\ndownload_folder=/tmp/a,b\n"
      "[window]\nshow_service_buttons=true\n[pop3]\nport=1100\nbad=12x\n",
      0600);
  Settings settings(path);
  EXPECT_FALSE(settings.refusal());
  EXPECT_EQ(settings.text("ftp/server"), "ftp.example.org");
  EXPECT_EQ(settings.text("ftp/download_folder"), "/tmp/a,b");  // a comma is not a list
  EXPECT_EQ(settings.text("smtp/server"), "");                 // nothing built in
  EXPECT_EQ(settings.text("smtp/server", "x"), "x");
  EXPECT_TRUE(settings.flag("window/show_service_buttons", false));
  EXPECT_FALSE(settings.flag("window/missing", false));
  EXPECT_EQ(settings.integer("pop3/port", 110), 1100);
  // "12x" is not a number as a whole, so the default 110 comes back and not the leading 12.
  EXPECT_EQ(settings.integer("pop3/bad", 110), 110);
  EXPECT_EQ(settings.password("ftp"), "");
}

TEST_F(SettingsFile, AReadableFileWithAPasswordIsRefused) {
  // 0640 lets the group read, 0604 everyone else, 0644 both; each one alone is enough for a
  // refusal.
  for (const mode_t mode : {0644, 0640, 0604}) {
    SCOPED_TRACE(mode);
    const std::string path = write("[ftp]\nserver=ftp.example.org\npassword=s3cret\n", mode);
    Settings settings(path);
    ASSERT_TRUE(settings.refusal());
    EXPECT_NE(settings.refusal()->find(path), std::string::npos);
    EXPECT_NE(settings.refusal()->find("chmod 600 " + path), std::string::npos);
    // The reason is shown to the user, so it must not repeat the password.
    EXPECT_EQ(settings.refusal()->find("s3cret"), std::string::npos);
    EXPECT_EQ(settings.text("ftp/server"), "");  // nothing of the file is used
    EXPECT_EQ(settings.password("ftp"), "");
  }
  // Made private, the same file is used.
  const std::string path = write("[ftp]\nserver=ftp.example.org\npassword=s3cret\n", 0600);
  Settings settings(path);
  EXPECT_FALSE(settings.refusal());
  EXPECT_EQ(settings.password("ftp"), "s3cret");
  // A readable file without a password is fine.
  Settings open(write("[ftp]\nserver=ftp.example.org\n", 0644));
  EXPECT_FALSE(open.refusal());
  EXPECT_EQ(open.text("ftp/server"), "ftp.example.org");
}

TEST_F(SettingsFile, QuotedValuesKeepTheirSymbols) {
  // Unquoted, ';' would start a comment and cut the password short.
  Settings settings(write("[ftp]\npassword=\"ab;c\\\"d,e\\\\f\"\nuser=u\n", 0600));
  EXPECT_EQ(settings.password("ftp"), "ab;c\"d,e\\f");
  EXPECT_EQ(settings.text("ftp/user"), "u");
}

TEST_F(SettingsFile, TheEnvironmentWinsOverTheFile) {
  const std::string path = write("[ftp]\npassword=fromfile\n[smtp]\npassword=mail\n", 0600);
  ::setenv("KORVANE_FTP_PASSWORD", "fromenv", 1);
  Settings settings(path);
  EXPECT_EQ(settings.password("ftp"), "fromenv");
  EXPECT_EQ(settings.password("smtp"), "mail");
  EXPECT_EQ(passwordVariable("pop3"), "KORVANE_POP3_PASSWORD");
  // An empty variable counts as not set, as KORVANE_CONFIG does.
  ::setenv("KORVANE_FTP_PASSWORD", "", 1);
  // There is no reload() in between, so password() looks at the environment when it is called, not
  // when Settings is built.
  EXPECT_EQ(settings.password("ftp"), "fromfile");
}

TEST_F(SettingsFile, ReloadSeesEdits) {
  const std::string path = write("[ftp]\nserver=one\n", 0600);
  Settings settings(path);
  EXPECT_EQ(settings.text("ftp/server"), "one");
  write("[ftp]\nserver=two\npassword=p\n", 0644);
  settings.reload();
  EXPECT_TRUE(settings.refusal());
  ::chmod(path.c_str(), 0600);
  settings.reload();
  EXPECT_EQ(settings.text("ftp/server"), "two");
}

TEST_F(SettingsFile, DefaultPath) {
  ::setenv("KORVANE_CONFIG", "/somewhere/k.ini", 1);
  EXPECT_EQ(Settings::defaultPath(), "/somewhere/k.ini");
  ::unsetenv("KORVANE_CONFIG");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards old is only
  // compared with null.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(Settings::defaultPath(), "/cfg/korvane/korvane.ini");
  if (old != nullptr)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace korvane
