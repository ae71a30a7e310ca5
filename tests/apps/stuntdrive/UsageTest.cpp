// The README's command line section lists what --help prints, line for line, so a new option
// cannot go undocumented.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "apps/stuntdrive/Options.h"

namespace {

TEST(Usage, TheReadmeListsEveryLineOfTheHelp) {
    std::stringstream readme;
    readme << std::ifstream(std::string(SD_CONTENT_DIR) + "/../README.md").rdbuf();
    ASSERT_FALSE(readme.str().empty()) << "README.md not found next to content/";
    std::istringstream usage(StuntDrive::Usage());
    std::string line;
    std::getline(usage, line);  // "usage: stuntdrive [options]"
    while (std::getline(usage, line))
        EXPECT_NE(readme.str().find(line + "\n"), std::string::npos)
            << "README.md does not list this line of --help:\n" << line;
}

}  // namespace
