#include <gtest/gtest.h>

#include "app/UiPointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace scmj::app {
namespace {

using engine::ui::Element;

// A screen of 1920 × 1080 with a button, a slider and a list of ten rows 100 high (three in view),
// and a label lying over the button.
class UiPointerTest : public ::testing::Test {
protected:
    UiPointerTest() {
        root->SetSize(1920, 1080);
        button = Add<engine::ui::Button>("ok", 100, 100, 200, 80);
        button->onClick.Add([this](Element&) { ++clicks; });
        Add<engine::ui::Text>("label", 120, 110, 100, 40);
        slider = Add<engine::ui::Slider>("volume", 100, 400, 400, 40);
        list = Add<engine::ui::List>("rows", 800, 100, 300, 300);
        for (int i = 0; i < 10; ++i) {
            auto row = std::make_shared<Element>("row" + std::to_string(i));
            row->SetSize(300, 100);
            list->AddChild(row);
        }
        list->SetScrollY(0);  // lays the rows out
        list->onClickItem.Add([this](Element& item) { tapped.push_back(item.Name()); });
    }

    template <typename T>
    T* Add(const std::string& name, float x, float y, float width, float height) {
        auto element = std::make_shared<T>(name);
        element->SetPosition(x, y);
        element->SetSize(width, height);
        root->AddChild(element);
        return element.get();
    }

    void Tap(glm::vec2 at) {
        pointer.Press(*root, at);
        pointer.Release(at);
    }

    std::shared_ptr<Element> root = std::make_shared<Element>("root");
    engine::ui::Button* button = nullptr;
    engine::ui::Slider* slider = nullptr;
    engine::ui::List* list = nullptr;
    UiPointer pointer;
    int clicks = 0;
    std::vector<std::string> tapped;
};

TEST_F(UiPointerTest, APressOnNothingThatTakesTapsGoesOnToTheTable) {
    EXPECT_FALSE(pointer.Press(*root, {1500, 800}));
    EXPECT_FALSE(pointer.Holding());
}

TEST_F(UiPointerTest, ATapReachesTheButtonEvenThroughALabelOverIt) {
    EXPECT_TRUE(pointer.Press(*root, {130, 120}));
    pointer.Release({130, 120});
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no tap.
    pointer.Press(*root, {130, 120});
    pointer.Release({600, 600});
    EXPECT_EQ(clicks, 1);
    // Hidden: the press goes on to the table.
    button->SetVisible(false);
    EXPECT_FALSE(pointer.Press(*root, {130, 120}));
}

TEST_F(UiPointerTest, ATapInAListTapsTheRowUnderIt) {
    Tap({900, 250});
    EXPECT_EQ(tapped, std::vector<std::string>{"row1"});
}

TEST_F(UiPointerTest, DraggingAListScrollsItAndTapsNothing) {
    pointer.Press(*root, {900, 350});
    pointer.Move({900, 300});
    pointer.Move({900, 150});
    pointer.Release({900, 150});
    EXPECT_FLOAT_EQ(list->ScrollY(), 200);
    EXPECT_TRUE(tapped.empty());
    // The wheel scrolls by rows.
    EXPECT_TRUE(pointer.Wheel(*root, {900, 200}, 1));
    EXPECT_FLOAT_EQ(list->ScrollY(), 300);
    EXPECT_FALSE(pointer.Wheel(*root, {1500, 800}, 1));
}

TEST_F(UiPointerTest, DraggingASliderFollowsThePointerAlongItsTrack) {
    pointer.Press(*root, {200, 420});
    EXPECT_DOUBLE_EQ(slider->Value(), 25);
    pointer.Move({400, 420});
    EXPECT_DOUBLE_EQ(slider->Value(), 75);
    pointer.Move({900, 420});
    EXPECT_DOUBLE_EQ(slider->Value(), 100);
    pointer.Release({900, 420});
}

TEST_F(UiPointerTest, TheSlidersGripIsTakenWhereItIsPressedAlsoPastTheTracksEnd) {
    // At the top of the range the grip's right half lies past the track (it ends at x 500).
    slider->SetValue(100);
    ASSERT_TRUE(pointer.Press(*root, {510, 420}));
    EXPECT_DOUBLE_EQ(slider->Value(), 100);
    pointer.Move({410, 420});
    EXPECT_DOUBLE_EQ(slider->Value(), 75);
    pointer.Release({410, 420});
    // Taken off its centre, the grip does not jump to the pointer; it moves as the pointer does.
    slider->SetValue(50);
    pointer.Press(*root, {310, 430});
    EXPECT_DOUBLE_EQ(slider->Value(), 50);
    pointer.Move({350, 430});
    EXPECT_NEAR(slider->Value(), 60, 1e-4);
    pointer.Release({350, 430});
    // Beyond the grip, past the track's end, nothing is there to press.
    slider->SetValue(0);
    EXPECT_FALSE(pointer.Press(*root, {560, 420}));
}

}  // namespace
}  // namespace scmj::app
