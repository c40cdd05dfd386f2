// lumbra-host: the sample data source. `lumbra-host.exe [--auto] [--shots DIR] [--out DIR]
// [--module PATH] [--profile PATH] [--timeout SECONDS]`.

#include <cstdio>

#include "SampleHost.h"

int main(int argc, char** argv)
{
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, options, error))
    {
        fprintf(stderr, "lumbra-host: %s\n", error.c_str());
        return 64;
    }
    CModuleLink module;
    if (!module.Load(options.modulePath, error))
    {
        fprintf(stderr, "lumbra-host: %s\n", error.c_str());
        return 3;
    }
    for (const std::string& name : module.missing)
        printf("lumbra-host: the module has no %s; the host goes without it\n", name.c_str());
    CSampleHost host(module.exports);
    return host.Run(options);
}
