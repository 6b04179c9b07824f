#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "storage/ChangeListener.h"
#include "storage/Connection.h"
#include "storage/ServerSchema.h"
#include "testsupport/Eventually.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TestEnvironment.h"

namespace storage {
namespace {

using vt::test::Eventually;
using vt::test::PostgresServer;

// What a listener heard, read from the test's thread.
class Heard {
public:
    ChangeListener::Handlers Handlers() {
        return {[this](const Notification& n) {
                    std::lock_guard lock(mutex_);
                    heard_.push_back(n);
                },
                [this] {
                    std::lock_guard lock(mutex_);
                    ++resumed_;
                }};
    }
    bool Has(const std::string& channel, const std::string& payload) {
        std::lock_guard lock(mutex_);
        for (const Notification& n : heard_)
            if (n.channel == channel && n.payload == payload)
                return true;
        return false;
    }
    int Resumed() {
        std::lock_guard lock(mutex_);
        return resumed_;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return heard_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Notification> heard_;
    int resumed_ = 0;
};

std::unique_ptr<Connection> Open(const std::string& uri) {
    auto c = Connection::Open(uri);
    EXPECT_TRUE(c.ok()) << c.status().ToString();
    return c.ok() ? std::move(c.value()) : nullptr;
}

TEST(ChangeListenerTest, DatabaseFileHasNoListener) {
    vt::test::TestEnvironment env;
    Heard heard;
    EXPECT_EQ(ChangeListener::Start(env.AppHome() / "file.db", {"news"}, heard.Handlers()),
              nullptr);
    // Nor a server URI that carries a password.
    EXPECT_EQ(
        ChangeListener::Start("postgresql://u:secret@localhost/db", {"news"}, heard.Handlers()),
        nullptr);
}

TEST(ChangeListenerTest, HearsRowChangesOfAnotherConnectionAndWhatOtherListenersSend) {
    const std::string uri = PostgresServer::Shared().NewDatabase();
    auto writer = Open(uri);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Exec("CREATE TABLE \"Things\" (n integer)").ok());
    ASSERT_TRUE(CreateNotifyTrigger(*writer, "Things", "tables").ok());

    Heard heard;
    auto listener = ChangeListener::Start(uri, {"tables", "rings"}, heard.Handlers());
    ASSERT_TRUE(listener);
    ASSERT_TRUE(Eventually([&] { return listener->Listening(); }));

    // Each kind of change, and a transaction of many rows told once.
    ASSERT_TRUE(writer->Exec("INSERT INTO \"Things\" VALUES (1)").ok());
    ASSERT_TRUE(Eventually([&] { return heard.Has("tables", "Things"); }));
    for (const char* sql : {"UPDATE \"Things\" SET n = 2", "DELETE FROM \"Things\""}) {
        const std::size_t before = heard.Count();
        ASSERT_TRUE(writer->Exec(sql).ok());
        EXPECT_TRUE(Eventually([&] { return heard.Count() > before; })) << sql;
    }

    Heard other;
    auto sender = ChangeListener::Start(uri, {"rings"}, other.Handlers());
    ASSERT_TRUE(sender);
    sender->Send("rings", "desk A: 0212345678");
    EXPECT_TRUE(Eventually([&] { return heard.Has("rings", "desk A: 0212345678"); }));
    // A sender hears its own news too (the receiver decides what is its own).
    EXPECT_TRUE(Eventually([&] { return other.Has("rings", "desk A: 0212345678"); }));
    EXPECT_FALSE(heard.Resumed());
}

TEST(ChangeListenerTest, ListensAgainAfterTheServerCameBack) {
    PostgresServer server;  // its own: halting it cuts every session
    const std::string uri = server.NewDatabase();
    Heard heard;
    auto listener = ChangeListener::Start(
        uri, {"news"}, heard.Handlers(),
        {std::chrono::milliseconds(50), std::chrono::milliseconds(500), std::chrono::seconds(10)});
    ASSERT_TRUE(listener);
    ASSERT_TRUE(Eventually([&] { return listener->Listening(); }));

    server.Halt();
    ASSERT_TRUE(Eventually([&] { return !listener->Listening(); }));
    // What is queued while away goes out once the session is back.
    listener->Send("news", "after the restart");
    server.Resume();
    ASSERT_TRUE(Eventually([&] { return listener->Connections() >= 2 && listener->Listening(); },
                           std::chrono::seconds(30)));
    EXPECT_GE(heard.Resumed(), 1);
    auto other = Open(uri);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Exec("NOTIFY news, 'from another session'").ok());
    EXPECT_TRUE(Eventually([&] { return heard.Has("news", "from another session"); }));
    EXPECT_TRUE(Eventually([&] { return heard.Has("news", "after the restart"); }));
}

TEST(ChangeListenerTest, StopsAtOnceWhileTheServerCannotBeReached) {
    vt::test::TestEnvironment env;
    // A socket folder where no server listens: every attempt fails and the
    // listener waits between them; destroying it must not wait that out.
    const std::string uri = "postgresql:///none?host=" + env.AppHome().string();
    Heard heard;
    auto listener = ChangeListener::Start(
        uri, {"news"}, heard.Handlers(),
        {std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
    ASSERT_TRUE(listener);
    listener->Send("news", "kept");
    EXPECT_FALSE(listener->Listening());
    listener.reset();  // a hang here fails the test by its time-out
    EXPECT_EQ(heard.Count(), 0u);
}

}  // namespace
}  // namespace storage
