// The window names each service as the program's service catalog does, in
// both interface languages.
#include <gtest/gtest.h>

#include "api/service_catalog.h"
#include "ui/lang.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

TEST_F(WindowTest, ServiceNamesAreTheCatalogs) {
  for (const char* language : {"", "en"}) {
    ASSERT_TRUE(Lang::instance().select(language).ok());
    for (int index = 0; index < static_cast<int>(api::service_catalog.size()); ++index) {
      const api::ServiceNames& names = api::service_names(api::service_kind_from_index(index));
      window->set_service_index(index);
      EXPECT_EQ(window->read_member<api::Text>("current_service_name"),
                *language ? names.window_name_english : names.window_name_chinese)
          << index << " " << language;
    }
  }
  ASSERT_TRUE(Lang::instance().select("").ok());
}

}  // namespace
}  // namespace kelvra::ui
