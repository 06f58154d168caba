// A power cut in the middle of a register, in the manner of the ALICE study:
// the file-system calls of one insert are recorded with strace, and every state
// the disk can be left in is built from them: each prefix of the calls, with
// writes not yet followed by an fsync of their file dropped (or kept), and names
// made or changed since the folder's last fsync lost in any combination. tarvel
// is started on each, and must show every register it showed before the cut,
// with its journal agreeing or the difference named.
#include "DriverProcess.h"
#include "MissingTool.h"
#include "RegisterFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString driver = QStringLiteral(TARVEL_DRIVER);

const QByteArray &header = registerHeader;

// A folder's files by name.
using Folder = QMap<QString, QByteArray>;

Folder snapshot(const QString &dir)
{
    Folder files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, fileBytes(QDir(dir).filePath(name)));
    return files;
}

// strace's text with -xx: every byte of a string as \xNN; a -y path as printed.
QByteArray unescaped(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x') {
            out += char(text.sliced(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += text[i].toLatin1();
        }
    }
    return out;
}

// A quoted string argument's bytes, as a path.
QString pathArg(const QString &arg)
{
    return arg.startsWith(u'"') ? QString::fromUtf8(unescaped(QStringView(arg).sliced(1, arg.size() - 2))) : QString();
}

// One recorded call, its arguments as strace printed them.
struct Call
{
    QString name;
    QStringList args;
    long long result = 0;
    QString resultPath; // the -y path of a returned descriptor
};

// Splits "name(a, b, c) = r<path>" at the top level of its arguments.
std::optional<Call> parseCall(const QString &line)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<(.*)>)?)"));
    const QRegularExpressionMatch m = shape.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    Call call{m.captured(1), {}, m.captured(3).toLongLong(), m.captured(4)};
    const QString args = m.captured(2);
    int depth = 0;
    bool quoted = false;
    QString arg;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QChar c = args[i];
        if (quoted && c == u'\\') {
            arg += c;
            if (i + 1 < args.size())
                arg += args[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'<' || c == u'[' || c == u'{'))
            ++depth;
        else if (!quoted && (c == u'>' || c == u']' || c == u'}'))
            --depth;
        if (!quoted && depth == 0 && c == u',') {
            call.args << arg.trimmed();
            arg.clear();
            continue;
        }
        arg += c;
    }
    call.args << arg.trimmed();
    return call;
}

// The calls of a trace, with a call cut in two by another thread joined again.
QList<Call> readTrace(const QString &path)
{
    QList<Call> calls;
    QHash<QString, QString> unfinished;
    static const QRegularExpression pid(QStringLiteral(R"(^(\d+)\s+)"));
    for (const QByteArray &raw : fileBytes(path).split('\n')) {
        QString line = QString::fromLatin1(raw);
        const QString who = pid.match(line).captured(1);
        if (line.endsWith(QStringLiteral(" <unfinished ...>"))) {
            unfinished[who] = line.chopped(17);
            continue;
        }
        const qsizetype resumed = line.indexOf(QStringLiteral(" resumed>"));
        if (line.contains(QStringLiteral("<... ")) && resumed >= 0)
            line = unfinished.take(who) + line.mid(resumed + 9);
        if (const auto call = parseCall(line))
            calls << *call;
    }
    return calls;
}

// The disk as the calls leave it: what the folder names (now, and as its last
// fsync made it last), and each file's content (now, and as its last fsync made it last).
class DiskModel
{
public:
    DiskModel(const QString &folder, const Folder &files)
        : m_folder(folder)
    {
        for (auto at = files.cbegin(); at != files.cend(); ++at) {
            m_content << at.value();
            m_synced << at.value();
            m_names.insert(at.key(), int(m_content.size() - 1));
        }
        m_syncedNames = m_names;
    }

    void apply(const Call &call)
    {
        const QString &name = call.name;
        if (call.result < 0)
            return;
        if (name == u"openat" || name == u"open") {
            const QString path = QDir::cleanPath(pathArg(call.args.value(name == u"openat" ? 1 : 0)));
            const QString flags = call.args.value(name == u"openat" ? 2 : 1);
            const int fd = int(call.result);
            m_fds.remove(fd);
            m_dirFds.remove(fd);
            if (path == m_folder) {
                // A file without a name yet, or the folder itself.
                if (flags.contains(QStringLiteral("O_TMPFILE")))
                    m_fds[fd] = {newInode(), 0, false};
                else
                    m_dirFds.insert(fd);
                return;
            }
            const QString file = inFolder(path);
            if (file.isEmpty())
                return;
            if (!m_names.contains(file)) {
                if (!flags.contains(QStringLiteral("O_CREAT")))
                    return;
                nameChange(file, newInode());
            }
            const int inode = m_names.value(file);
            if (flags.contains(QStringLiteral("O_TRUNC")))
                m_content[inode].clear();
            m_fds[fd] = {inode, 0, flags.contains(QStringLiteral("O_APPEND"))};
        } else if (name == u"write" || name == u"pwrite64") {
            auto at = m_fds.find(fdOf(call.args.value(0)));
            if (at == m_fds.end())
                return;
            const QByteArray data = unescaped(call.args.value(1).mid(1).chopped(1)).left(call.result);
            QByteArray &content = m_content[at->inode];
            qint64 offset = name == u"pwrite64" ? call.args.value(3).toLongLong() : at->append ? content.size() : at->offset;
            if (content.size() < offset + data.size())
                content.resize(offset + data.size(), '\0');
            content.replace(offset, data.size(), data);
            if (name == u"write")
                at->offset = offset + data.size();
        } else if (name == u"ftruncate") {
            if (const auto at = m_fds.find(fdOf(call.args.value(0))); at != m_fds.end())
                m_content[at->inode].resize(call.args.value(1).toLongLong(), '\0');
        } else if (name == u"fsync" || name == u"fdatasync") {
            const int fd = fdOf(call.args.value(0));
            if (m_dirFds.contains(fd)) {
                m_syncedNames = m_names;
                m_pending.clear();
            } else if (const auto at = m_fds.find(fd); at != m_fds.end()) {
                m_synced[at->inode] = m_content[at->inode];
            }
        } else if (name == u"rename" || name == u"renameat" || name == u"renameat2") {
            const bool at = name != u"rename";
            const QString from = inFolder(pathArg(call.args.value(at ? 1 : 0)));
            const QString to = inFolder(pathArg(call.args.value(at ? 3 : 1)));
            if (from.isEmpty() || to.isEmpty() || !m_names.contains(from))
                return;
            const int inode = m_names.value(from);
            nameChange(from, -1);
            nameChange(to, inode);
        } else if (name == u"linkat") {
            const QString to = inFolder(pathArg(call.args.value(3)));
            int inode = -1;
            const QString source = pathArg(call.args.value(1));
            if (source.isEmpty()) {
                if (const auto at = m_fds.find(fdOf(call.args.value(0))); at != m_fds.end())
                    inode = at->inode;
            } else if (source.startsWith(QStringLiteral("/proc/self/fd/"))) {
                if (const auto at = m_fds.find(source.mid(14).toInt()); at != m_fds.end())
                    inode = at->inode;
            } else {
                inode = m_names.value(inFolder(source), -1);
            }
            if (!to.isEmpty() && inode >= 0)
                nameChange(to, inode);
        } else if (name == u"unlink" || name == u"unlinkat") {
            const QString file = inFolder(pathArg(call.args.value(name == u"unlink" ? 0 : 1)));
            if (!file.isEmpty() && m_names.contains(file))
                nameChange(file, -1);
        }
    }

    // Every folder a power cut can leave now: each combination of the name changes
    // since the folder's last fsync, with unsynced writes dropped, and kept.
    QList<Folder> crashStates() const
    {
        QList<Folder> states;
        const qsizetype changes = m_pending.size();
        for (quint32 kept = 0; kept < (1u << changes); ++kept) {
            QMap<QString, int> names = m_syncedNames;
            for (qsizetype i = 0; i < changes; ++i) {
                if (!(kept & (1u << i)))
                    continue;
                const auto &[file, inode] = m_pending[i];
                if (inode < 0)
                    names.remove(file);
                else
                    names[file] = inode;
            }
            for (const bool writesKept : {false, true}) {
                Folder folder;
                for (auto at = names.cbegin(); at != names.cend(); ++at)
                    folder.insert(at.key(), writesKept ? m_content[at.value()] : m_synced[at.value()]);
                states << folder;
            }
        }
        return states;
    }

private:
    struct Open
    {
        int inode;
        qint64 offset;
        bool append;
    };

    static int fdOf(const QString &arg) { return arg.section(u'<', 0, 0).toInt(); }

    // The name of a file directly in the folder, empty for any other path.
    QString inFolder(const QString &path) const
    {
        if (path.isEmpty())
            return {};
        const QFileInfo info(path);
        return QDir::cleanPath(info.absolutePath()) == m_folder ? info.fileName() : QString();
    }

    int newInode()
    {
        m_content << QByteArray();
        m_synced << QByteArray();
        return int(m_content.size() - 1);
    }

    void nameChange(const QString &file, int inode)
    {
        if (inode < 0)
            m_names.remove(file);
        else
            m_names[file] = inode;
        m_pending.append({file, inode});
    }

    QString m_folder;
    QList<QByteArray> m_content, m_synced;
    QMap<QString, int> m_names, m_syncedNames;
    QList<std::pair<QString, int>> m_pending; // name changes since the folder's last fsync (-1: removed)
    QHash<int, Open> m_fds;
    QSet<int> m_dirFds;
};

QStringList rowsOf(DriverProcess &program)
{
    program.send({"rows"});
    if (program.expect("rows").isEmpty())
        return {};
    QStringList rows;
    for (const QStringList &r : program.replies()) {
        if (r.value(0) == u"row")
            rows << r.value(1) + u' ' + r.value(2);
    }
    return rows;
}

} // namespace

class TestCrashStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            FAIL_MISSING_TOOL("strace is not installed (Debian package strace; ./dev installs it)");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void registerSurvivesAPowerCut_data()
    {
        QTest::addColumn<QByteArray>("memory");
        QTest::addColumn<bool>("journalBefore");
        QTest::newRow("one register") << header + registerLine("OLD00001", "0001.00") << true;
        QTest::newRow("the first register of a new journal") << QByteArray() << false;
        QTest::newRow("the first register of a journal beside older registers")
            << header + registerLine("OLD00001", "0001.00") << false;
    }

    void registerSurvivesAPowerCut()
    {
        QFETCH(QByteArray, memory);
        QFETCH(bool, journalBefore);
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).canonicalPath();
        if (!memory.isEmpty())
            QVERIFY(writeFile(QDir(folder).filePath("memoria.txt"), memory));
        if (journalBefore) {
            // Its journal and head as a session left them.
            DriverProcess earlier;
            QVERIFY(earlier.start(driver, {folder}));
            QVERIFY2(!earlier.expect("ready").isEmpty(), qPrintable(earlier.standardError()));
            earlier.send({"insert", "OLD00002", "0002.00"});
            QVERIFY(!earlier.expect("inserted").isEmpty());
            earlier.send({"quit"});
            QVERIFY(earlier.finish());
        }

        DriverProcess tarvel;
        QVERIFY(tarvel.start(driver, {folder}));
        QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
        const QStringList shownBefore = rowsOf(tarvel);
        const Folder before = snapshot(folder);

        // The calls of one insert, from the idle window to its answer.
        const QString trace = QDir(folder).filePath("../" + QFileInfo(folder).fileName() + ".strace");
        QProcess strace;
        strace.start("strace", {"-f", "-y", "-xx", "-s", "1000000", "-o", trace, "-e",
                                "trace=open,openat,write,pwrite64,ftruncate,fsync,fdatasync,rename,renameat,renameat2,"
                                "linkat,unlink,unlinkat",
                                "-p", QString::number(tarvel.process().processId())});
        QVERIFY(strace.waitForStarted());
        strace.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (!said.contains("attached") && strace.waitForReadyRead(10000))
            said += strace.readAllStandardError();
        if (said.contains("Operation not permitted"))
            QSKIP("strace may not attach to the program here (kernel.yama.ptrace_scope)");
        QVERIFY2(said.contains("attached"), said.constData());
        tarvel.send({"insert", "NEW00001", "0012.34"});
        QVERIFY(!tarvel.expect("inserted").isEmpty());
        const QStringList shownAfter = rowsOf(tarvel);
        QVERIFY(shownAfter.contains("NEW00001 0012.34"));
        ::kill(pid_t(strace.processId()), SIGINT);
        QVERIFY(strace.waitForFinished(10000));
        tarvel.send({"quit"});
        QVERIFY(tarvel.finish());
        const QList<Call> calls = readTrace(trace);
        QFile::remove(trace);
        QVERIFY(!calls.isEmpty());

        // Each state once, with the registers the window had shown by then.
        struct State
        {
            Folder files;
            QStringList owed;
        };
        QMap<QByteArray, State> states;
        int built = 0;
        DiskModel disk(folder, before);
        for (qsizetype done = 0; done <= calls.size(); ++done) {
            if (done > 0)
                disk.apply(calls[done - 1]);
            // A state reached again later owes what was shown by then.
            for (const Folder &state : disk.crashStates()) {
                ++built;
                QByteArray key;
                for (auto file = state.cbegin(); file != state.cend(); ++file)
                    key += file.key().toUtf8() + '\0' + QByteArray::number(file.value().size()) + '\0' + file.value();
                states[key] = {state, done == calls.size() ? shownAfter : shownBefore};
            }
        }

        int index = 0;
        for (auto at = states.cbegin(); at != states.cend(); ++at, ++index) {
            QTemporaryDir copy;
            const Folder &files = at->files;
            for (auto file = files.cbegin(); file != files.cend(); ++file)
                QVERIFY(writeFile(copy.filePath(file.key()), file.value()));
            const QString what = QStringLiteral("state %1 (%2)").arg(index).arg(files.keys().join(u' '));
            DriverProcess after;
            QVERIFY(after.start(driver, {copy.path()}));
            QVERIFY2(!after.expect("ready").isEmpty(), qPrintable(what + after.standardError()));
            const QStringList rows = rowsOf(after);
            for (const QString &owed : at->owed)
                QVERIFY2(rows.contains(owed), qPrintable(what + ": " + owed + " was shown and is lost"));
            after.send({"journal"});
            const QStringList note = after.expect("journal");
            // The only difference a cut may leave: the insert journaled, its register not yet on the disk.
            if (note.value(1) == u"1")
                QVERIFY2(QRegularExpression(QStringLiteral("^Journal: 1 journal inserts without register$")).match(note.value(2)).hasMatch(),
                         qPrintable(what + ": " + note.value(2)));
            for (const QStringList &reply : after.replies())
                QVERIFY2(reply.value(0) != u"box", qPrintable(what + ": " + reply.join(u'|')));
            after.send({"quit"});
            QVERIFY(after.finish());
            QVERIFY2(!after.sanitizerSpoke(), qPrintable(after.standardError()));
        }
        qInfo("%lld calls, %d crash states built, %lld distinct folders started", qint64(calls.size()), built,
              qint64(states.size()));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestCrashStates)
#include "tst_crash_states.moc"
