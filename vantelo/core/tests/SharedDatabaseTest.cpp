// The phone's database on a shared PostgreSQL server: the setting that
// chooses it, the schema the program makes and upgrades, the refusals, a
// role that may only read, and the desk and unique id of every call (on the
// file too).

#include <gtest/gtest.h>

#include <set>

#include "storage/Connection.h"
#include "storage/RecordSet.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TestEnvironment.h"
#include "vantelo/core/CRSCallList.h"
#include "vantelo/core/DeskIdentity.h"
#include "vantelo/core/PhoneSettings.h"
#include "vantelo/core/VanteloDatabase.h"

namespace vantelo {
namespace {

using storage::ErrorCode;
using vt::test::PostgresServer;

const vt::FixedClock kClock = vt::FixedClock::At(2007, 3, 12, 9, 5, 7);

// The database name of a URI made by PostgresServer ("postgresql:///NAME?...").
std::string DatabaseName(const std::string& uri) {
    const size_t start = std::string("postgresql:///").size();
    return uri.substr(start, uri.find('?') - start);
}

TEST(SharedDatabase, TheSettingChoosesTheServerForEveryProgram) {
    vt::test::TestEnvironment env;
    EXPECT_EQ(DefaultDatabasePath(), env.AppHome() / kDatabaseFileName);
    EXPECT_FALSE(IsSharedDatabase(DefaultDatabasePath()));
    PhoneSettings settings;
    settings.DatabaseUrl = "postgresql:///office?host=/run/postgresql&user=kim";
    ASSERT_TRUE(SaveSettings(settings));
    EXPECT_EQ(DefaultDatabasePath().native(), settings.DatabaseUrl);
    EXPECT_EQ(DatabaseIn("/elsewhere").native(), settings.DatabaseUrl);
    EXPECT_TRUE(IsSharedDatabase(DefaultDatabasePath()));
}

TEST(SharedDatabase, SchemaIsMadeOnceUpgradedInStepsAndNewerIsRefused) {
    vt::test::TestEnvironment env;
    const std::string uri = PostgresServer::Shared().NewDatabase();
    auto made = PrepareDatabase(kClock, uri);
    ASSERT_TRUE(made.ok()) << made.status().ToString();
    EXPECT_TRUE(made.value().created);
    EXPECT_TRUE(made.value().notes.empty());  // pg_trgm is there
    EXPECT_EQ(ServerPrepareNotice(made.value()), "");
    auto again = PrepareDatabase(kClock, uri);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value().changed);
    auto c = storage::Connection::Open(uri);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(storage::ServerSchemaVersion(*c.value()).value_or(-1),
              PhoneMigrations().back().version);

    // A server at version 1 only gets the steps it lacks.
    const std::string older = PostgresServer::Shared().NewDatabase();
    auto oc = storage::Connection::Open(older);
    ASSERT_TRUE(oc.ok());
    auto first = storage::MigrateServer(*oc.value(), {PhoneMigrations().front()});
    ASSERT_TRUE(first.ok());
    auto upgraded = storage::MigrateServer(*oc.value(), PhoneMigrations());
    ASSERT_TRUE(upgraded.ok());
    EXPECT_EQ(upgraded.value().from, 1);
    EXPECT_EQ(upgraded.value().applied,
              (std::vector<std::string>{"call log search", "recordings",
                                        "contact edits handed over", "news between desks"}));

    // A newer program has been here: nothing is changed, and one line says why.
    PostgresServer::Shared().Exec(DatabaseName(uri),
                                  "INSERT INTO vt_schema (version, what) VALUES (99, 'future')");
    auto refused = PrepareDatabase(kClock, uri);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().code(), ErrorCode::Incompatible);
    const std::string notice = ServerFailureNotice(refused.status());
    EXPECT_EQ(notice.substr(0, notice.find('\n')),
              "공유 데이터베이스가 이 프로그램보다 새 형식이라 열지 않습니다. 프로그램을 새로 "
              "설치하십시오.");
    EXPECT_NE(notice.find("schema version 99"), std::string::npos);
}

TEST(SharedDatabase, RefusalsAreOneClearLine) {
    vt::test::TestEnvironment env;
    struct Case {
        std::string uri;
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {"postgresql://kim:secret@localhost/office",
         "DatabaseUrl에 암호가 들어 있어 쓰지 않습니다. 암호는 ~/.pgpass에 두십시오.",
         "carries a password"},
        {"postgresql:///office?host=/run/postgresql&password=secret",
         "DatabaseUrl에 암호가 들어 있어 쓰지 않습니다. 암호는 ~/.pgpass에 두십시오.",
         "carries a password"},
        {PostgresServer::Shared().Uri("no_such_database"), "공유 저장소에 연결할 수 없습니다",
         "no_such_database"},
        {"postgresql:///office?host=" + (env.Root() / "nowhere").string(),
         "공유 저장소에 연결할 수 없습니다", "connecting to"},
    };
    for (const Case& c : cases) {
        auto r = PrepareDatabase(kClock, c.uri);
        ASSERT_FALSE(r.ok()) << c.uri;
        const std::string notice = ServerFailureNotice(r.status());
        EXPECT_EQ(notice.substr(0, notice.find('\n')), c.line) << c.uri;
        EXPECT_NE(notice.find(c.detail), std::string::npos) << notice;
        EXPECT_EQ(notice.find("secret"), std::string::npos) << notice;
        EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
    }
}

TEST(SharedDatabase, ARoleWithoutWriteRightsReadsTheCallLog) {
    vt::test::TestEnvironment env;
    const std::string uri = PostgresServer::Shared().NewDatabase();
    ASSERT_TRUE(PrepareDatabase(kClock, uri).ok());
    CRSCallList writer(uri);
    CallRecord call;
    call.CallName = "홍길동";
    call.CallDate = {2007, 3, 12, 9, 5, 7};
    ASSERT_TRUE(writer.AppendCall(call, kClock).ok());

    const std::string name = DatabaseName(uri);
    PostgresServer::Shared().Exec(
        name,
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'reader') "
        "THEN CREATE ROLE reader LOGIN; END IF; END $$;"
        "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader");
    const std::string readerUri = PostgresServer::Shared().Uri(name, "reader");
    auto prepared = PrepareDatabase(kClock, readerUri);
    ASSERT_TRUE(prepared.ok()) << prepared.status().ToString();
    EXPECT_TRUE(prepared.value().readOnly);
    EXPECT_NE(ServerPrepareNotice(prepared.value()), "");

    CRSCallList reader(readerUri);
    ASSERT_TRUE(reader.Open().ok());
    ASSERT_EQ(reader.GetRecordCount(), 1);
    ASSERT_TRUE(reader.MoveFirst().ok());
    EXPECT_EQ(reader.GetText("CallName"), "홍길동");
    EXPECT_EQ(reader.SetSearch(1, "길").code(), ErrorCode::None);
    EXPECT_EQ(reader.GetRecordCount(), 1);
    call.CallName = "refused";
    EXPECT_EQ(reader.AppendCall(call, kClock).code(), ErrorCode::ReadOnly);
    EXPECT_EQ(call.CallName, "refused");  // kept for another try
}

class CallIdentityTest : public ::testing::TestWithParam<storage::Dialect> {
protected:
    void SetUp() override {
        PhoneSettings settings;
        settings.DeskName = "접수 1";
        if (GetParam() == storage::Dialect::PostgreSQL)
            settings.DatabaseUrl = PostgresServer::Shared().NewDatabase();
        ASSERT_TRUE(SaveSettings(settings));
        ASSERT_TRUE(PrepareDatabase(kClock).ok());
    }
    vt::test::TestEnvironment env_;
};

TEST_P(CallIdentityTest, EveryCallCarriesItsDeskAndAUniqueIdThatIsNeverStoredTwice) {
    CRSCallList log;
    std::set<std::string> ids;
    for (const char* name : {"Kim", "Lee"}) {
        CallRecord call;
        call.CallName = name;
        call.CallDate = {2007, 3, 12, 9, 5, 7};
        ASSERT_TRUE(log.AppendCall(call, kClock).ok());
        ASSERT_TRUE(log.MoveLast().ok());
        EXPECT_EQ(log.GetText("CallName"), name);
        EXPECT_EQ(log.GetText("CallDesk"), "접수 1");
        ids.insert(log.GetText("CallUid"));
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.begin()->size(), 36u);

    // The same call written again (a replay) is refused; empty ids of calls
    // older than the column may repeat.
    storage::RecordSet raw(CallListSchema());
    ASSERT_TRUE(raw.Open(DefaultDatabasePath()).ok());
    for (const std::string& uid : {*ids.begin(), std::string(), std::string()}) {
        ASSERT_TRUE(raw.AddNew().ok());
        ASSERT_TRUE(raw.SetField("CallUid", uid).ok());
        const storage::Status s = raw.Update();
        EXPECT_EQ(s.code(), uid.empty() ? ErrorCode::None : ErrorCode::InvalidValue) << uid;
        raw.CancelUpdate();
    }
    ASSERT_TRUE(log.ReApply().ok());
    EXPECT_EQ(log.GetRecordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, CallIdentityTest,
                         ::testing::Values(storage::Dialect::SQLite, storage::Dialect::PostgreSQL),
                         [](const auto& info) {
                             return info.param == storage::Dialect::SQLite ? "SQLite"
                                                                           : "PostgreSQL";
                         });

TEST(DeskIdentity, DeskNameDefaultsToTheHostName) {
    vt::test::TestEnvironment env;
    EXPECT_FALSE(DeskName().empty());
    PhoneSettings settings;
    settings.DeskName = std::string(70, 'x');
    ASSERT_TRUE(SaveSettings(settings));
    EXPECT_EQ(DeskName(), std::string(64, 'x'));
}

}  // namespace
}  // namespace vantelo
