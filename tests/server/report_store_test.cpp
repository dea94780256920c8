// The report store against real back ends: an SQLite file and a scratch PostgreSQL server,
// each test run on both.
#include <gtest/gtest.h>

#include "server/server_test_support.h"
#include "villa-server/answer_members.h"

using namespace villa_server;
using server_testing::BackEnd;
using server_testing::FreshStore;

namespace {

class ReportStoreTest : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override {
        fresh = std::make_unique<FreshStore>(GetParam());
        std::string error;
        store = fresh->open(error);
        ASSERT_TRUE(store) << error;
    }
    std::unique_ptr<FreshStore> fresh;
    std::unique_ptr<ReportStore> store;
};

constexpr int64_t kDay = 86400;
constexpr int64_t kNewYear = 1798761600;  // 2027-01-01 00:00 UTC

InstallReport report(int64_t time, std::string version, std::string platform, std::string language, bool first) {
    return {time, "ensarvenna", std::move(version), std::move(platform), std::move(language), "b", first};
}

}  // namespace

TEST_P(ReportStoreTest, CountsReportsPerDayByEachDimension) {
    std::string error;
    const InstallReport reports[] = {
        report(kNewYear - 1, "1.0.0", "android", "English", true),  // the day before: left out below
        report(kNewYear + 10, "1.0.1", "android", "Japanese", true),
        report(kNewYear + kDay - 1, "1.0.1", "android", "English", false),  // the last second of the day
        report(kNewYear + kDay, "1.0.1", "web", "English", true),
        report(kNewYear + kDay + 5, "1.0.0", "android", "English", false),
    };
    for (auto& r : reports) ASSERT_TRUE(store->addReport(r, error)) << error;
    int64_t total = 0;
    ASSERT_TRUE(store->reportCount(total, error)) << error;
    EXPECT_EQ(total, 5);

    const struct {
        Dimension by;
        std::vector<DailyCount> expected;
    } cases[] = {
        {Dimension::Version, {{"2027-01-01", "1.0.1", 2}, {"2027-01-02", "1.0.0", 1}, {"2027-01-02", "1.0.1", 1}}},
        {Dimension::Platform, {{"2027-01-01", "android", 2}, {"2027-01-02", "android", 1}, {"2027-01-02", "web", 1}}},
        {Dimension::Language,
         {{"2027-01-01", "English", 1}, {"2027-01-01", "Japanese", 1}, {"2027-01-02", "English", 2}}},
    };
    for (auto& c : cases) {
        std::vector<DailyCount> got;
        ASSERT_TRUE(store->dailyCounts(c.by, "2027-01-01", got, error)) << error;
        ASSERT_EQ(got.size(), c.expected.size()) << dimensionName(c.by);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].day, c.expected[i].day) << dimensionName(c.by) << " " << i;
            EXPECT_EQ(got[i].key, c.expected[i].key) << dimensionName(c.by) << " " << i;
            EXPECT_EQ(got[i].count, c.expected[i].count) << dimensionName(c.by) << " " << i;
        }
    }
}

TEST_P(ReportStoreTest, KeepsTextsAsSentWhateverTheyHold) {
    // What a client sends goes in as a bound value: quotes and SQL stay text.
    const std::string nasty = "x'); DROP TABLE install_reports; --\"\xe6\x97\xa5";
    std::string error;
    ASSERT_TRUE(store->addReport(report(kNewYear, nasty, "android", nasty, true), error)) << error;
    std::vector<DailyCount> got;
    ASSERT_TRUE(store->dailyCounts(Dimension::Language, "2000-01-01", got, error)) << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, nasty);

    PanelPage page{"T'itle", "<b>bold</b> 'quoted' \"twice\"", "https://x.example/?a=1&b=2", "Go"};
    ASSERT_TRUE(store->savePanelPage(page, error)) << error;
    PanelPage back;
    ASSERT_TRUE(store->panelPage(back, error)) << error;
    EXPECT_EQ(back.title, page.title);
    EXPECT_EQ(back.text, page.text);
    EXPECT_EQ(back.link, page.link);
}

TEST_P(ReportStoreTest, TheAnswerStartsAsTheGamesOwnAndKeepsWhatIsSaved) {
    std::string error;
    std::map<std::string, std::string> answer;
    ASSERT_TRUE(store->answer(answer, error)) << error;
    EXPECT_EQ(answer, initialAnswer());

    answer["apply"] = "1";
    answer["menu_limit_count"] = "5";
    ASSERT_TRUE(store->saveAnswer(answer, error)) << error;
    answer["menu_limit_count"] = "7";  // saved again: the second value replaces the first
    ASSERT_TRUE(store->saveAnswer(answer, error)) << error;
    std::map<std::string, std::string> back;
    ASSERT_TRUE(store->answer(back, error)) << error;
    EXPECT_EQ(back, answer);
}

TEST_P(ReportStoreTest, ReopeningRunsNoMigrationTwiceAndKeepsTheData) {
    std::string error;
    ASSERT_TRUE(store->addReport(report(kNewYear, "1.0.1", "android", "English", true), error)) << error;
    EXPECT_EQ(store->schemaVersion(), 1);
    store.reset();
    store = fresh->open(error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->schemaVersion(), 1);
    int64_t total = 0;
    ASSERT_TRUE(store->reportCount(total, error)) << error;
    EXPECT_EQ(total, 1);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ReportStoreTest, ::testing::Values(BackEnd::Sqlite, BackEnd::Postgres),
                         [](const auto& info) { return std::string(server_testing::backEndName(info.param)); });

TEST(ReportStore, AnUnreachableBackEndIsReportedWithoutItsSecrets) {
    std::string error;
    auto pg = ReportStore::openPostgres(
        "host=127.0.0.1 port=1 user=u password=hunter2secret dbname=d connect_timeout=2", 1, error);
    EXPECT_FALSE(pg);
    EXPECT_NE(error.find("PostgreSQL"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2secret"), std::string::npos) << error;

    auto sqlite = ReportStore::openSqlite("/nonexistent-folder/reports.db", error);
    EXPECT_FALSE(sqlite);
    EXPECT_NE(error.find("/nonexistent-folder/reports.db"), std::string::npos) << error;
}
