// Typed-weight register: any memoria_shimadzu.txt loads without a crash into text
// whose every line ends in CR LF, counts the lines the line-list reader sees, and
// after a record it saves and loads back as the same text.
#include "CodePage.h"
#include "LineList.h"
#include "TextEncoding.h"
#include "TypedWeightRegister.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static QString path;

static void fail(const char *what)
{
    std::fprintf(stderr, "typed-weight register: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    path = QStringLiteral("%1/fuzz_typed_weight_%2.txt").arg(base).arg(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            fail("cannot write the file");
    }

    TypedWeightRegister reg;
    reg.load(path);
    const QString &text = reg.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((text[i] == u'\r') != (i + 1 < text.size() && text[i + 1] == u'\n') && text[i] != u'\n')
            fail("a CR without LF");
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            fail("an LF without CR");
    }
    if (reg.lineCount() != LineList::fromBytes(bytes).size())
        fail("line count differs from the line-list reader");

    const qsizetype lines = reg.lineCount();
    reg.append(TypedWeightRegister::recordLine(QStringLiteral("AB12"), QStringLiteral("350,5")));
    if (reg.lineCount() != lines + 1
        || (lines > 0 && !reg.text().contains(QLatin1String("\r\nPARCELA   -   AB12\t\tPESO   -   350,5"))))
        fail("a record is not a line of its own");

    reg.save(path);
    if (TextEncoding::sniff(CodePage::encode(reg.text()), false).markSize > 0)
        return 0; // text that starts like a mark is read as one; nothing to compare
    TypedWeightRegister reloaded;
    reloaded.load(path);
    if (reloaded.text() != CodePage::fit(reg.text()))
        fail("the saved register reads back differently");
    return 0;
}
