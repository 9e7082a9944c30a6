#pragma once
// What a control calls on the host that contains it, and the property store
// the host hands it to read and write saved settings.

#include <string>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "common/export.h"

namespace host {

class LSK_API Container {
 public:
  virtual ~Container();  // out of line, as are the ones below: liblsk holds the one vtable and type_info
  // false while the host window is being designed, true while the host runs.
  virtual bool userMode() const = 0;
  // The host marks its design as changed.
  virtual void propertyChanged(std::string_view name) = 0;
  // Offers the control's about box; false when the host has no GUI for it.
  virtual bool aboutBox(std::string_view /*controlClass*/) { return false; }
};

// A host in run mode that needs no notifications (command-line hosts).
class LSK_API RunModeContainer final : public Container {
 public:
  ~RunModeContainer() override;
  bool userMode() const override { return true; }
  void propertyChanged(std::string_view) override {}
};

// Records what a control asks of its host; design or run mode as set.
class LSK_API RecordingContainer final : public Container {
 public:
  explicit RecordingContainer(bool userMode = false) : userMode_(userMode) {}
  ~RecordingContainer() override;
  bool userMode() const override { return userMode_; }
  void setUserMode(bool on) { userMode_ = on; }
  void propertyChanged(std::string_view name) override { changes.emplace_back(name); }
  std::vector<std::string> changes;

 private:
  bool userMode_;
};

class LSK_API PropertyStore {
 public:
  virtual ~PropertyStore();
  // The stored value, or `def` when the key is absent.
  virtual common::Variant read(std::string_view key, const common::Variant& def) = 0;
  virtual void write(std::string_view key, const common::Variant& value) = 0;
  // A store may leave out a value equal to its default.
  virtual void write(std::string_view key, const common::Variant& value, const common::Variant& /*def*/) {
    write(key, value);
  }
};

}  // namespace host
