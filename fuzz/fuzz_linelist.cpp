// Line-list reader: any bytes give lines without line ends or NUL, and what we
// write back reads back as the same lines (as far as the code page holds them).
#include "CodePage.h"
#include "LineList.h"
#include "TextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

static void fail(const char *what)
{
    std::fprintf(stderr, "line list: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = LineList::fromBytes(bytes);

    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0)))
            fail("a line holds a line end or NUL");
    }

    // Saved the way the memory files are, then read again.
    const QString text = LineList::joined(lines);
    if (!lines.isEmpty() && !text.endsWith(QLatin1String("\r\n")))
        fail("the last line has no CR LF");
    const QByteArray saved = CodePage::encode(text);
    if (TextEncoding::sniff(saved, false).markSize > 0)
        return 0; // a first line that starts like a mark is read as one; nothing to compare
    QStringList fitted;
    fitted.reserve(lines.size());
    for (const QString &line : lines)
        fitted.append(CodePage::fit(line));
    if (LineList::fromBytes(saved) != fitted)
        fail("saved lines read back differently");
    return 0;
}
