#pragma once

#include <string_view>

namespace sw {

// Called by SW_ASSERT on a broken invariant: prints file, line and condition, then aborts.
[[noreturn]] void assertionFailed(const char* file, int line, const char* condition);

// Called by SW_CONTENT_ERROR on bad content: logs file, line and condition and returns,
// so the caller can go on with its documented fallback.
void contentError(const char* file, int line, const char* condition);

// As contentError, naming the place in the content as well: the content file and the
// element path inside it ("/towers/tower[name=gun]"); either may be empty.
void contentErrorAt(const char* file, int line, const char* condition, std::string_view contentFile,
                    std::string_view elementPath);

} // namespace sw

// Fatal: programming errors and broken invariants.
#define SW_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::sw::assertionFailed(__FILE__, __LINE__, #cond))

// Not fatal: evaluates to the truth of cond, logging a content error when it is false.
// Use as `if (!SW_CONTENT_ERROR(ok)) return fallback;`.
#define SW_CONTENT_ERROR(cond)                                                                               \
    (static_cast<bool>(cond) ? true : (::sw::contentError(__FILE__, __LINE__, #cond), false))

// The same, naming the content file and the element path where the bad value sits.
// `contentFile` and `elementPath` are anything a std::string_view takes.
#define SW_CONTENT_ERROR_AT(cond, contentFile, elementPath)                                                  \
    (static_cast<bool>(cond)                                                                                 \
         ? true                                                                                              \
         : (::sw::contentErrorAt(__FILE__, __LINE__, #cond, (contentFile), (elementPath)), false))
