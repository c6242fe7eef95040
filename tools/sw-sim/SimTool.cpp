/*
 * Runs one simulated battle from command line to report: options, resource root, script, battle
 * and report follow in that order, and a step that fails returns its exit status at once. `out` is
 * written only for the help text or a report, so a failed run leaves it as it was.
 */
#include "sw-sim/SimTool.h"

#include "common/ToolErrors.h"
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimReport.h"

#include <filesystem>

namespace sw::sim {

int runSimTool(const std::vector<std::string>& args, std::string& out) {
    SimOptions options;
    std::string error;
    if (!parseSimOptions(args, options, error)) {
        return tools::usageError("sw-sim", error);
    }
    if (options.help) {
        out = simHelpText();
        return 0;
    }
    if (options.resources.empty()) {
        options.resources = builtPack();
    }
    std::error_code ec;
    // This overload reports through `ec` instead of throwing. An empty path is no directory
    // either, so back() below has a character to read.
    if (!std::filesystem::is_directory(options.resources, ec)) {
        return tools::usageError("sw-sim", "the resource root " + options.resources + " is not a directory");
    }
    if (options.resources.back() != '/') {
        options.resources += '/';
    }
    Script script;
    if (!options.script.empty()) {
        script = readScriptFile(options.script);
        if (!script.ok()) {
            for (const ScriptError& scriptError : script.errors) {
                tools::inputError("sw-sim", formatError(options.script, scriptError));
            }
            return tools::kExitInputError;
        }
    }
    SimReport report;
    if (!playBattle(options, script, report, error)) {
        return tools::inputError("sw-sim", error);
    }
    out = options.json ? formatJson(report) : formatText(report);
    return report.finished ? 0 : kExitUnfinished;
}

} // namespace sw::sim
