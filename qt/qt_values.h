#pragma once
// The Qt types of the widgets' properties and the values of the controls'
// member tables (host/member.h), both ways: colours as QColor, fonts as QFont,
// texts as QString. Internal to the widget libraries (not installed).

#include <QColor>
#include <QFont>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <type_traits>
#include <algorithm>
#include <memory>

#include "common/variant.h"
#include "host/colour.h"

namespace host::qt {

// A colour value (0x00BBGGRR, or a system colour reference, resolved).
inline QColor toQColor(host::Colour c) {
  const host::Colour rgb = host::resolveColour(c);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The 0x00BBGGRR value of a QColor; its alpha is left out.
inline common::Variant colourValue(const QColor& c) {
  const QColor rgb = c.toRgb();
  return common::Variant(static_cast<std::int32_t>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16)));
}

inline QString toQString(const std::u16string& s) { return QString::fromStdU16String(s); }
inline common::Variant textValue(const QString& s) { return common::Variant(s.toStdU16String()); }

inline QFont toQFont(const common::FontRef& f) {
  QFont q;
  if (!f) return q;
  q.setFamily(QString::fromStdString(f->name));
  if (f->size > 0) q.setPointSizeF(f->size);
  q.setWeight(static_cast<QFont::Weight>(std::clamp<int>(f->bold && f->weight < 700 ? 700 : f->weight, 1, 1000)));
  q.setItalic(f->italic);
  q.setUnderline(f->underline);
  q.setStrikeOut(f->strikethrough);
  return q;
}

// A new font object from a QFont; what QFont does not carry (the character
// set) is taken from `like`.
inline common::Variant fontValue(const QFont& q, const common::FontRef& like) {
  auto f = std::make_shared<common::Font>();
  if (like) *f = *like;
  f->name = q.family().toStdString();
  // A font given in pixels (1 pt = 4/3 px at 96 dpi).
  f->size = q.pointSizeF() > 0 ? q.pointSizeF() : q.pixelSize() * 0.75;
  f->weight = static_cast<std::int16_t>(q.weight());
  f->bold = q.weight() >= QFont::Bold;
  f->italic = q.italic();
  f->underline = q.underline();
  f->strikethrough = q.strikeOut();
  return common::Variant(common::FontRef(std::move(f)));
}

// A member table value as the Qt type of its property.
template <class T>
T fromMember(const common::Variant& v) {
  if constexpr (std::is_same_v<T, QColor>)
    return toQColor(static_cast<host::Colour>(v.toI32()));
  else if constexpr (std::is_same_v<T, QFont>)
    return toQFont(v.toFont());
  else if constexpr (std::is_same_v<T, QString>)
    return toQString(v.toText());
  else if constexpr (std::is_same_v<T, bool>)
    return v.toBool();  // a switch carried as "True"/"False" too
  else if constexpr (std::is_same_v<T, double>)
    return v.toF64();
  else
    return static_cast<T>(v.toI32());  // int and the enumerations
}

// A Qt property value as the member table takes it; a font also needs the
// font it replaces (for what QFont does not carry).
inline common::Variant toMember(const QColor& c, const common::FontRef& = {}) { return colourValue(c); }
inline common::Variant toMember(const QFont& f, const common::FontRef& like) { return fontValue(f, like); }
inline common::Variant toMember(const QString& s, const common::FontRef& = {}) { return textValue(s); }
// A switch the control carries as a text converts from a bool as well.
inline common::Variant toMember(bool b, const common::FontRef& = {}) { return common::Variant(b); }
inline common::Variant toMember(double d, const common::FontRef& = {}) { return common::Variant(d); }
inline common::Variant toMember(int i, const common::FontRef& = {}) {
  return common::Variant(static_cast<std::int32_t>(i));
}

// The values of the properties `mo` itself declares (not its base classes').
inline QVariantList propertyValues(const QObject* object, const QMetaObject& mo) {
  QVariantList values;
  values.reserve(mo.propertyCount() - mo.propertyOffset());
  for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) values.append(mo.property(i).read(object));
  return values;
}

// Emits the change signal of every property of `mo` whose value is no
// longer the one in `before` (propertyValues); true when one changed.
inline bool notifyChanges(QObject* object, const QMetaObject& mo, const QVariantList& before) {
  bool any = false;
  for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
    const QMetaProperty p = mo.property(i);
    if (p.read(object) == before[i - mo.propertyOffset()]) continue;
    any = true;
    p.notifySignal().invoke(object, Qt::DirectConnection);
  }
  return any;
}

}  // namespace host::qt
