#pragma once

#include <string>
#include <string_view>

#include "tests/ui/ui_fixture.h"
#include "ui/history.h"
#include "ui/navigation.h"

namespace velloran::testing {

// Each history test starts in a scratch directory holding four small pages.
class HistoryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeFile(name, name);
  }
  // What the key loop does after an action: lay out what the action loaded.
  static void settle() {
    if (relayoutPending) layOutAddressOnly();
  }
  static void open(std::string_view path) {
    openFile(path);
    settle();
  }
  static void back() {
    goBack();
    settle();
  }
  static void forward() {
    goForward();
    settle();
  }
  static std::string shown() { return std::string(response.url); }

  TempDirectory directory_;
};

}  // namespace velloran::testing
