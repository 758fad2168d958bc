// libFuzzer entry for the article decoder. Built only by tests/fuzz/run.sh, in a clang tree of
// its own; the normal suites replay the same corpus through tst_fuzzcorpus instead.

#include "ArticleProperties.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString failure = FuzzArticle::CheckDecodedArticle(bytes);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "DecodeArticle: %s\n", failure.toUtf8().constData());
        // abort() rather than a return code: libFuzzer then saves the input as a crash.
        std::abort();
    }
    return 0;
}
