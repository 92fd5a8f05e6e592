#include "host.h"

int main(int argc, char** argv) {
    return tollvane::host::run(argc, argv);
}
