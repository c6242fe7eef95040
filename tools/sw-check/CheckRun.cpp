/*
 * Runs the whole check for one language and gathers the findings in one report. The session comes
 * first because the later steps read through it; then the title's and the loading screen's atlases
 * go to the resolver, which the walkers ask about every reference. Each document that belongs to
 * this run is walked statically and kept with the templates it used. The kept list then goes
 * through the loader pass, and the name check closes the run.
 */
#include "sw-check/CheckRun.h"

#include "sw-check/DescriptionWalker.h"
#include "sw-check/DocumentChecks.h"
#include "sw-check/Inventory.h"
#include "sw-check/LoaderPass.h"
#include "sw-check/NamePass.h"
#include "sw-check/RequiredChecks.h"
#include "sw-check/Resolver.h"
#include "sw-check/ScreenResources.h"
#include "sw-check/Session.h"

#include <pugixml.hpp>

namespace sw::check {

namespace {

// The language's own title screen counts only when there is a language and the variant's file
// exists; otherwise the common one is used.
std::string titleScreenFor(const ContentRoot& root) {
    const std::string variant = forLanguage(kTitleScreenVariant, root.language());
    return !root.language().empty() && !root.fileOf(variant).empty() ? variant : std::string(kTitleScreen);
}

} // namespace

RunResult checkLanguage(const std::string& root, const std::string& language,
                        const std::vector<std::string>& languages,
                        const std::function<void(const std::string& file)>& progress) {
    const Session session(root, language, languages);
    RunResult result;
    Report& report = result.report;
    session.packs().check(report, [&session](const std::string& macro) { return session.macroKnown(macro); });

    Resolver resolver(session.root());
    ScreenResources screens(session, resolver, report);
    NameUses names;
    const std::string title = titleScreenFor(session.root());
    std::vector<AtlasEntry> titleAtlases = screens.registerTitle(title);
    std::vector<AtlasEntry> loadingAtlases = screens.checkLoading(kLoadingScreen, names);
    // Has to come before the document walks, which look up their frames through this resolver.
    resolver.setAtlases(std::move(titleAtlases), std::move(loadingAtlases), session.root().fileOf(title));

    checkRequired(session, resolver, report);
    checkSoundMacros(session, resolver, report);
    session.reportStartup(report);

    std::vector<Document> documents;
    for (const std::string& path : session.root().documents()) {
        bool otherLanguage = false;
        const DocumentRole* role = findRole(path, language, session.languages(), &otherLanguage);
        // Skipped before `progress` hears of it, so such a document is neither walked, loaded nor
        // counted.
        if (otherLanguage) {
            continue;
        }
        Document document{path, session.root().fileOf(path), role, {}};
        progress(document.file);
        if (!checkReadable(session, report, path)) {
            continue;
        }
        // A document without a role is walked as a plain description. Kinds other than the two
        // below are not walked, but still reach the loader pass.
        const DocumentKind kind = role ? role->kind : DocumentKind::Description;
        const auto content = session.root().read(path);
        DescriptionWalker walker(session, resolver, report, document.file, role);
        const RoleMacros macros(role);
        if (kind == DocumentKind::Description) {
            walker.walk(content->document_element());
        } else if (kind == DocumentKind::Action) {
            walker.walkAction(content->document_element());
        }
        document.templates = walker.templates();
        documents.push_back(std::move(document));
    }
    result.documents = documents.size();
    LoaderPass(session, report).run(documents, progress);
    checkNames(session, report, names);
    return result;
}

} // namespace sw::check
