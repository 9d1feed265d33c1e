// Started by the program identity test from a copied file: answers each line on stdin with
// the application name, the program path and the profile file it would use.
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <cstdio>
#include <iostream>
#include <string>

int main() {
    platform::TakeProgramIdentity();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << platform::ApplicationName() << '|' << platform::ModulePath() << '|' << platform::ProfileFilePath()
                  << std::endl;
    }
    return 0;
}
