// A small program built with debug information, whatever the build type.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string said = "fixture ran with";
    for (int i = 1; i < argc; ++i) said += std::string(" ") + argv[i];
    std::puts(said.c_str());
    return 7;
}
