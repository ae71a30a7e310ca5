// stuntdrive: the game. See apps/stuntdrive/App.h. In a browser the options come from the page's
// query string and the data folder is the page's IndexedDB-backed one.
#include <iostream>

#include "apps/stuntdrive/App.h"
#include "platform/web/Browser.h"

int main(int argc, char** argv) {
    if (!Platform::Web::InBrowser())
        return StuntDrive::Main(argc, argv);
    std::vector<std::string> query;
    std::string error;
    if (!Platform::Web::QueryArguments(query, error)) {
        std::cerr << "stuntdrive: " << error << "\n";
        return 2;
    }
    Platform::Web::LoadData();
    std::vector<std::string> args = {"--data-dir", Platform::Web::DataFolder(), "--window",
                                     Platform::Web::PageSize()};
    for (std::string& a : query)
        args.push_back(std::move(a));
    return StuntDrive::Run(args);
}
