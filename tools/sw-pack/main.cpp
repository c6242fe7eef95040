/*
 * Command line of sw-pack: main matches the command name together with its argument count and
 * hands over to packRoot, listRecords or extractRecord, whose result becomes the exit status.
 * Whatever matches no command falls through to usageError.
 */
#include "PackCommands.h"
#include "common/ToolErrors.h"

#include <cstring>
#include <iostream>

namespace {

const char* const kUsage = R"(usage: sw-pack COMMAND ...

Enciphered containers of a resource root.

  sw-pack pack ROOT [OUT]      write OUT/dat/X.dat for every ROOT/ini/X.xml, holding
                               one record named "ini/X.xml" (OUT defaults to ROOT);
                               unchanged twins are kept; with an OUT of its own, twins
                               whose document is gone are removed
  sw-pack list FILE            print each record of a container: name, tab, body size
  sw-pack extract FILE NAME    write the body of the record NAME to standard output
  sw-pack --help               show this text

Exit status: 0 on success, 1 when a file could not be read, parsed or written, 2 on a
usage error.
)";

constexpr char kProgram[] = "sw-pack";

// The arguments each command takes after its name.
int usageError(const std::string& command) {
    // A known command gets here only with a wrong number of arguments, so its message names what
    // it takes. An empty command stands for no arguments at all.
    if (command == "pack")
        return sw::tools::usageError(kProgram, "pack needs ROOT and at most one OUT");
    if (command == "list")
        return sw::tools::usageError(kProgram, "list needs one FILE");
    if (command == "extract")
        return sw::tools::usageError(kProgram, "extract needs FILE and NAME");
    return sw::tools::usageError(kProgram, command.empty() ? "a COMMAND is needed"
                                                           : "unknown command '" + command + "'");
}

} // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument; "pack --help" would take --help as ROOT.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc < 2)
        return usageError("");
    const std::string command = argv[1];
    // argv[argc - 1] is OUT when argc is 4 and ROOT itself when argc is 3, which gives the default
    // of packing in place.
    if (command == "pack" && (argc == 3 || argc == 4))
        return sw::pack::packRoot(argv[2], argv[argc - 1], std::cout);
    if (command == "list" && argc == 3)
        return sw::pack::listRecords(argv[2], std::cout);
    if (command == "extract" && argc == 4)
        return sw::pack::extractRecord(argv[2], argv[3], std::cout);
    return usageError(command);
}
