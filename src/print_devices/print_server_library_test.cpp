// Built where the print server is: the table is made of its headers.
#if ASTAVOLTRIX_PRINT_SERVER

#include "print_devices/print_server_library.h"

#include <gtest/gtest.h>

namespace printer {
namespace {

TEST(PrintServerLibraryTest, LoadsOnlyALibraryWithEveryFunction) {
  struct Case {
    const char* file;
    bool loads;
  };
  const Case cases[] = {
      {"libcups.so.2", true},
      {"libastavoltrix-no-such-library.so.1", false},
      // Present and loadable, but without a single function of the table.
      {"libm.so.6", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::unique_ptr<PrintServerLibrary> library = LoadPrintServerLibrary(c.file);
    ASSERT_EQ(library != nullptr, c.loads);
    if (!c.loads) continue;
    // Called for real: the table holds the library's functions, not
    // lookalikes.
    EXPECT_GT(library->port(), 0);
    ipp_t* request = library->new_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ASSERT_NE(request, nullptr);
    library->add_string(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        nullptr, "printer-state");
    ipp_attribute_t* found =
        library->find_attribute(request, "requested-attributes", IPP_TAG_KEYWORD);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(library->get_string(found, 0, nullptr), "printer-state");
    library->delete_message(request);
  }
}

}  // namespace
}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_SERVER
