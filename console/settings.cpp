#include "console/settings.h"

#include <sys/stat.h>

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <cctype>
#include <cstdlib>

namespace korvane {

namespace {

QString qkey(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A value as one text: the INI reader splits a value holding commas into a
// list, which is joined back so "a,b" reads as written.
QString asText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

const char* envValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string passwordVariable(std::string_view group) {
  std::string name = "KORVANE_";
  for (char c : group) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + "_PASSWORD";
}

std::string Settings::defaultPath() {
  if (const char* explicitPath = envValue("KORVANE_CONFIG")) return explicitPath;
  std::string base;
  if (const char* xdg = envValue("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (const char* home = envValue("HOME"))
    base = std::string(home) + "/.config";
  else
    base = ".config";
  return base + "/korvane/korvane.ini";
}

Settings::Settings() : Settings(defaultPath()) {}

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

Settings::~Settings() = default;

void Settings::reload() { load(); }

void Settings::load() {
  refusal_.reset();
  ini_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
  ini_->sync();  // pick up changes made since another instance cached the file
  if (ini_->status() == QSettings::AccessError) {
    refusal_ = "Impossibile leggere il file di configurazione " + path_ +
               ": controllarne i permessi.";
  } else if (ini_->status() == QSettings::FormatError) {
    refusal_ = "Il file di configurazione " + path_ + " non e` un file INI valido: correggerlo.";
  } else {
    bool holdsPassword = false;
    for (const QString& key : ini_->allKeys())
      if (key.endsWith(QLatin1String("/password")) && !asText(ini_->value(key)).isEmpty())
        holdsPassword = true;
    struct stat info {};
    if (holdsPassword && ::stat(path_.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
      refusal_ = "Il file di configurazione " + path_ +
                 " contiene una password ed e` leggibile da altri utenti: non viene usato.\r"
                 "Per proteggerlo: chmod 600 " + path_;
    }
  }
  if (refusal_) ini_.reset();
}

bool Settings::contains(std::string_view key) const { return ini_ && ini_->contains(qkey(key)); }

std::string Settings::text(std::string_view key, std::string_view fallback) const {
  if (!contains(key)) return std::string(fallback);
  return asText(ini_->value(qkey(key))).toStdString();
}

long long Settings::integer(std::string_view key, long long fallback) const {
  if (!contains(key)) return fallback;
  bool ok = false;
  const long long value = asText(ini_->value(qkey(key))).trimmed().toLongLong(&ok);
  return ok ? value : fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
  if (!contains(key)) return fallback;
  const QString value = asText(ini_->value(qkey(key))).trimmed().toLower();
  if (value == "true" || value == "yes" || value == "on" || value == "1") return true;
  if (value == "false" || value == "no" || value == "off" || value == "0") return false;
  return fallback;
}

std::string Settings::password(std::string_view group) const {
  if (const char* fromEnv = envValue(passwordVariable(group).c_str())) return fromEnv;
  return text(std::string(group) + "/password");
}

}  // namespace korvane
