// Room pictures that follow the save: the solved picture after a restart, and after the window
// in which the change was made closes.
#include <gtest/gtest.h>

#include "scene/area_scene_fixture.h"
#include "scene/stat_picture.h"

using area_test::AreaScene;

namespace {

struct StatPictureTest : ::testing::Test {
    std::unique_ptr<AreaScene> s;
    engine::GameObject* picture = nullptr;

    void room(const std::string& firstWord) {
        s.reset();  // one engine at a time
        s = std::make_unique<AreaScene>(std::vector<area_test::Row>{{"c_case_input_box", firstWord, "C", ""}});
        picture = s->tappable("c_case", s->pages);
        picture->getComponent<engine::Image>()->sprite = "c_case";
        picture->setActive(false);
        auto* p = picture->addComponent<StatPicture>();
        p->queryManager = s->query->refAs<QueryManager>();
        p->UpWindow = s->upWindow->ref();
        p->UpItem = s->upItem->ref();
        p->row = "c_case_input_box";
        p->words = {"OPEN", "OPEN_TOO"};
        p->solvedSprite = "c_case_open";
        picture->setActive(true);
        s->start("C");
    }
    std::string sprite() { return picture->getComponent<engine::Image>()->sprite; }
};

TEST_F(StatPictureTest, AfterARestartTheStoredWordChoosesThePicture) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    for (const Case& c : {Case{"NOT_OPEN", "c_case"}, Case{"OPEN", "c_case_open"}, Case{"OPEN_TOO", "c_case_open"},
                          Case{"", "c_case"}}) {
        SCOPED_TRACE(c.stored);
        room(c.stored);
        EXPECT_EQ(sprite(), c.shown);
    }
}

TEST_F(StatPictureTest, AChangeMadeInAWindowOrACloseUpShowsWhenThePlayerComesBack) {
    for (engine::GameObject* (*layer)(AreaScene&) :
         {+[](AreaScene& a) { return a.upWindow; }, +[](AreaScene& a) { return a.upItem; }}) {
        room("NOT_OPEN");
        engine::GameObject* cover = layer(*s);
        cover->setActive(true);
        s->w.frames(1);
        s->query->UpdObjectData("c_case_input_box", "OPEN");
        s->w.frames(2);
        EXPECT_EQ(sprite(), "c_case") << "behind the window nothing is read yet";
        cover->setActive(false);
        s->w.frames(1);
        EXPECT_EQ(sprite(), "c_case_open");
        // A later change back (the menu's restart writes the master data again) shows too.
        cover->setActive(true);
        s->w.frames(1);
        s->query->UpdObjectData("c_case_input_box", "NOT_OPEN");
        cover->setActive(false);
        s->w.frames(1);
        EXPECT_EQ(sprite(), "c_case");
    }
}

TEST_F(StatPictureTest, ComingBackReadsTheSaveAgainOnlyAfterAWrite) {
    room("NOT_OPEN");
    s->upWindow->setActive(true);
    s->w.frames(1);
    // Changed behind the game's back: no write was asked for, so nothing is read again.
    s->query->dbManager->Execute("UPDATE ObjectDataSource SET stat = ? WHERE name = ?", "OPEN", "c_case_input_box");
    s->upWindow->setActive(false);
    s->w.frames(1);
    EXPECT_EQ(sprite(), "c_case");
    // Any write, even one of another object, may have changed the row: the picture reads it.
    s->upWindow->setActive(true);
    s->w.frames(1);
    s->query->UpdObjectData("a_table", "OPEN");
    s->upWindow->setActive(false);
    s->w.frames(1);
    EXPECT_EQ(sprite(), "c_case_open");
}

}  // namespace
