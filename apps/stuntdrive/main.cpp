// stuntdrive: the game. See apps/stuntdrive/App.h. In a browser the options come from the page's
// query string and the data folder is the page's IndexedDB-backed one.
#include "apps/stuntdrive/App.h"
#include "platform/web/Browser.h"

int main(int argc, char** argv) {
    if (!Platform::Web::InBrowser())
        return StuntDrive::Main(argc, argv);
    Platform::Web::LoadData();
    std::vector<std::string> args = {"--data-dir", Platform::Web::DataFolder(), "--window",
                                     Platform::Web::PageSize()};
    for (std::string& a : Platform::Web::QueryArguments())
        args.push_back(std::move(a));
    return StuntDrive::Run(args);
}
