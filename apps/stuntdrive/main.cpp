// stuntdrive: the game. See apps/stuntdrive/App.h.
#include "apps/stuntdrive/App.h"

int main(int argc, char** argv) {
    return StuntDrive::Main(argc, argv);
}
