// Runs the plain C client in a private simulated set-up: settings, data folder and the simulator's calibration.
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

extern char** environ;

int main()
{
    simulated::SimulatedSetup setup; // the child inherits the environment it sets
    if (!setup.writeSensorCalibration()) {
        std::fprintf(stderr, "the simulator's calibration could not be written\n");
        return 2;
    }
    const std::string client = simulated::programFolder() + "/quenda_c_client";
    char* const argv[] = {const_cast<char*>(client.c_str()), const_cast<char*>(setup.calibrationName().c_str()),
                          nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, client.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        return 2;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}
