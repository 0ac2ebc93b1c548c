#include "journal/Settings.h"

#include "support/PrintTo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::Literals::StringLiterals;
using journal::parseServerSettings;

TEST(JournalSettings, ReadsTheFileAndTheVariableAlikeAndRefusesWhatIsIncomplete)
{
    QString error;
    const auto conf = parseServerSettings(u"# server della scuola\r\n"
                                          u"host = server.scuola.lan\n\n"
                                          u"port=5433\n"
                                          u"database = registro\n"
                                          u"user = registro_alunni\n"
                                          u"teacher = registro_docenti\n"_s,
                                          &error);
    ASSERT_TRUE(conf) << error.toStdString();
    EXPECT_EQ(conf->host, u"server.scuola.lan");
    EXPECT_EQ(conf->port, 5433);
    EXPECT_EQ(conf->database, u"registro");
    EXPECT_EQ(conf->user, u"registro_alunni");
    EXPECT_EQ(conf->teacherUser, u"registro_docenti");

    const auto words = parseServerSettings(u"host=/run/pg dbname=scuola user=alunni"_s, &error);
    ASSERT_TRUE(words) << error.toStdString();
    EXPECT_EQ(words->host, u"/run/pg");
    EXPECT_EQ(words->port, 5432);
    EXPECT_EQ(words->database, u"scuola");
    EXPECT_EQ(words->user, u"alunni");
    EXPECT_TRUE(words->teacherUser.isEmpty());

    for (const QString& bad : {u"host=a user=b"_s, u"host=a database=b user=c port=99999"_s, u"solo testo"_s}) {
        error.clear();
        EXPECT_FALSE(parseServerSettings(bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty()) << bad.toStdString();
    }
    // A secret written where it does not belong is never repeated: the line
    // and the key say where.
    for (const auto& [bad, where] :
         {std::pair(u"host = a\ndatabase = b\npassword = segreto1\n"_s, u"riga 3"_s),
          std::pair(u"postgresql://registro_alunni:segreto1@server/registro"_s, u"riga 1"_s),
          std::pair(u"host = a\r\n\r\nsegreto1\r\n"_s, u"riga 3"_s),
          std::pair(u"host=a database=b user=c; pasword=segreto1"_s, u"riga 1"_s)}) {
        error.clear();
        EXPECT_FALSE(parseServerSettings(bad, &error)) << bad.toStdString();
        EXPECT_TRUE(error.startsWith(where)) << error.toStdString();
        EXPECT_FALSE(error.contains(u"segreto1"_s)) << error.toStdString();
    }
}

// Over a network the connection is encrypted unless the school says not:
// verified against the school's CA when one is named.
TEST(JournalSettings, TheConnectionIsEncryptedByDefaultOverANetwork)
{
    const auto mode = [](const QString& text) { return parseServerSettings(text, nullptr)->effectiveSslMode(); };
    EXPECT_EQ(mode(u"host=server.scuola.lan database=d user=u"_s), u"require");
    EXPECT_EQ(mode(u"host=10.0.0.5 database=d user=u sslrootcert=/etc/ca.crt"_s), u"verify-full");
    EXPECT_EQ(mode(u"host=server database=d user=u sslmode=verify-ca"_s), u"verify-ca");
    EXPECT_EQ(mode(u"host=/run/postgresql database=d user=u"_s), QString());
    EXPECT_EQ(mode(u"host=localhost database=d user=u"_s), QString());
    EXPECT_FALSE(parseServerSettings(u"host=a database=d user=u sslmode=sempre"_s, nullptr));
}

// "cartella" is read alike by the journal and by the program at start (which
// reads only the file's own line); a file that says only that names no server
// and is no mistake; a value it does not know keeps the folder private.
TEST(JournalSettings, TheFolderLineIsReadAloneOrWithAServer)
{
    using platform::FolderSharing;
    QString error;
    const auto both = parseServerSettings(u"host = h\ndatabase = d\nuser = u\nCartella = condivisa\n"_s, &error);
    ASSERT_TRUE(both) << error.toStdString();
    EXPECT_EQ(both->folder, FolderSharing::Shared);
    EXPECT_EQ(parseServerSettings(u"host=h database=d user=u"_s, &error)->folder, FolderSharing::Private);

    error = u"x"_s;
    EXPECT_FALSE(parseServerSettings(u"# solo la cartella\r\ncartella = condivisa\r\n"_s, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(parseServerSettings(u"cartella = aperta"_s, &error));
    EXPECT_TRUE(error.startsWith(u"riga 1: la voce cartella"_s)) << error.toStdString();

    EXPECT_EQ(platform::folderSharingIn("# scuola\r\nhost = h\r\n  CARTELLA =  condivisa \r\n"), FolderSharing::Shared);
    EXPECT_EQ(platform::folderSharingIn("cartella = privata\n"), FolderSharing::Private);
    EXPECT_EQ(platform::folderSharingIn("cartella = aperta\n"), FolderSharing::Private);
    EXPECT_EQ(platform::folderSharingIn("# cartella = condivisa\n"), FolderSharing::Private);
    EXPECT_EQ(platform::folderSharingIn(""), FolderSharing::Private);

    QTemporaryDir dir;
    QFile conf(dir.filePath(u"registro.conf"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly) && conf.write("cartella = condivisa\n") > 0);
    conf.close();
    const auto where = journal::locate(dir.path(), {});
    EXPECT_FALSE(where.server);
    EXPECT_TRUE(where.problem.isEmpty()) << where.problem.toStdString();
    EXPECT_EQ(platform::readFolderSharing(conf.fileName()), FolderSharing::Shared);
    EXPECT_EQ(platform::readFolderSharing(dir.filePath(u"nessuno.conf"_s)), FolderSharing::Private);
}

TEST(JournalSettings, TheVariableWinsOverTheFileAndABadFileLeavesTheLocalJournal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env;

    auto where = journal::locate(dir.path(), env);
    EXPECT_EQ(where.localFile, QDir(dir.path()).filePath(u"registro.sqlite"_s));
    EXPECT_FALSE(where.server);
    EXPECT_TRUE(where.problem.isEmpty());

    QFile conf(dir.filePath(u"registro.conf"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("host = file\ndatabase = d\nuser = u\n");
    conf.close();
    where = journal::locate(dir.path(), env);
    ASSERT_TRUE(where.server);
    EXPECT_EQ(where.server->host, u"file");

    env.insert(u"ARITMETICA_REGISTRO"_s, u"host=variable database=d user=u"_s);
    where = journal::locate(dir.path(), env);
    ASSERT_TRUE(where.server);
    EXPECT_EQ(where.server->host, u"variable");

    env.insert(u"ARITMETICA_REGISTRO"_s, u"  "_s);  // set but empty: the file again
    EXPECT_EQ(journal::locate(dir.path(), env).server->host, u"file");

    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("hots = file\n");
    conf.close();
    where = journal::locate(dir.path(), env);
    EXPECT_FALSE(where.server);
    EXPECT_TRUE(where.problem.contains(u"registro.conf"));
}

TEST(JournalSettings, HowLongRunsAreKeptIsReadWithOrWithoutAServer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QByteArray& text) {
        QFile conf(dir.filePath(u"registro.conf"_s));
        return conf.open(QIODevice::WriteOnly | QIODevice::Truncate) && conf.write(text) == text.size();
    };
    ASSERT_TRUE(write("conserva = 2 anni\n"));
    auto where = journal::locate(dir.path(), {});
    EXPECT_FALSE(where.server);
    EXPECT_TRUE(where.problem.isEmpty()) << where.problem.toStdString();
    EXPECT_EQ(where.keepMonths, 24);

    ASSERT_TRUE(write("host = h\ndatabase = d\nuser = u\nconserva = 18 Mesi\n"));
    where = journal::locate(dir.path(), {});
    ASSERT_TRUE(where.server);
    EXPECT_EQ(where.keepMonths, 18);

    for (const char* wrong : {"conserva = sempre\n", "conserva = 0 anni\n", "conserva = 2\n"}) {
        ASSERT_TRUE(write(wrong));
        where = journal::locate(dir.path(), {});
        EXPECT_EQ(where.keepMonths, 0) << wrong;
        EXPECT_TRUE(where.problem.contains(u"riga 1: la voce conserva"_s)) << where.problem.toStdString();
    }
}

}  // namespace
