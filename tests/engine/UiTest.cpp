/*
 * Drives the UI layer without a window or real input: small JSON packages are written to a
 * temporary asset folder, Package::CreateObject builds elements from them, and taps, typing, drags
 * and wheel turns are made by method calls. The fixture points Resources at that folder and clears
 * the packages and the Root before and after a test, since they are shared by the whole process.
 * Errors logged meanwhile collect in a list. Tests about layers, going back or screen positions
 * add their elements to the Root first, because those rules depend on what lies above what.
 */
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/SilentAudioBackend.h"
#include "support/WavFile.h"
#include "engine/Node.h"
#include "engine/Picture.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Root.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Window.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using engine::Log;
using engine::Resources;
using namespace engine::ui;
using scmj::testing::TempFolder;

namespace {

// A package shaped like the game HUD: a view "main" with an option list of buttons, a page
// switch, a virtual list of rows, inputs and sliders.
const char* TestPackage = R"({
  "name": "Test",
  "items": {
    "Hud": {"type": "component", "width": 1920, "height": 1080,
      "controllers": [{"name": "c1", "pages": ["play", "a", "b", "c", "settle"]}],
      "children": [
        {"name": "main", "width": 1920, "height": 1080, "children": [
          {"type": "list", "name": "option", "layout": "row", "lineGap": 10, "items": [
            {"type": "button", "name": "show", "mode": "check", "width": 100, "height": 50},
            {"type": "button", "name": "pong", "title": "碰", "width": 100, "height": 50},
            {"type": "button", "name": "pass", "width": 100, "height": 50}]},
          {"type": "text", "name": "settleOnly", "visibleOn": {"controller": "c1", "pages": [4]}},
          {"type": "graph"}]},
        {"type": "list", "name": "rows", "defaultItem": "ui://Test/Row", "height": 250},
        {"type": "input", "name": "phone", "maxLength": 4},
        {"type": "slider", "name": "volume", "max": 200, "value": 50},
        {"type": "loader", "name": "badge", "url": "ui://Test/img_badge"},
        {"name": "shared", "item": "Row", "y": 7}]},
    "Row": {"type": "component", "width": 300, "height": 100, "children": [
      {"type": "text", "name": "title"},
      {"type": "button", "name": "button"}]},
    "Loop": {"children": [{"name": "again", "item": "Loop"}]},
    "Foreign": {"children": [{"name": "tip", "from": "ui://Other/Tip"}]},
    "img_badge": {"type": "image"},
    "Page": {"width": 1920, "height": 1080, "controllers": [{"name": "type", "pages": ["list", "details"]}],
      "children": [
        {"type": "button", "name": "leave", "back": true},
        {"type": "button", "name": "ok"},
        {"type": "button", "name": "closeDetails", "back": true, "visibleOn": {"controller": "type", "pages": [1]}}]},
    "click": {"type": "sound", "file": "Audio/click"},
    "Clicker": {"type": "button", "sound": "ui://Test/click", "width": 10, "height": 10},
    "Scroller": {"width": 1920, "height": 1080, "children": [
      {"type": "list", "name": "column", "x": 100, "y": 200, "width": 300, "height": 250, "lineGap": 10, "items": [
        {"type": "button", "name": "i0", "width": 300, "height": 100},
        {"type": "button", "name": "i1", "width": 300, "height": 100},
        {"type": "button", "name": "i2", "width": 300, "height": 100},
        {"type": "button", "name": "i3", "width": 300, "height": 100},
        {"type": "button", "name": "i4", "width": 300, "height": 100},
        {"type": "button", "name": "i5", "width": 300, "height": 100}]},
      {"type": "list", "name": "row", "layout": "row", "x": 600, "y": 200, "width": 500, "height": 60, "items": [
        {"type": "button", "name": "r0", "width": 200, "height": 60},
        {"type": "button", "name": "r1", "width": 200, "height": 60},
        {"type": "button", "name": "r2", "width": 200, "height": 60},
        {"type": "button", "name": "r3", "width": 200, "height": 60}]}]}
  }
})";

// Tip names its child item "Inner" without a package, so the name has to be looked up in Other
// even when Tip is built as part of an object from Test.
const char* OtherPackage = R"({
  "items": {
    "Tip": {"type": "component", "width": 5, "children": [{"name": "inner", "item": "Inner"}]},
    "Inner": {"type": "text", "text": "from Other"}
  }
})";

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets / "ui");
        std::ofstream(assets / "ui/Test.json") << TestPackage;
        std::ofstream(assets / "ui/Other.json") << OtherPackage;
        // Cut off in the middle, so that parsing it fails.
        std::ofstream(assets / "ui/Broken.json") << "{\"items\": {\"x\": ";
        Resources::SetRoot(assets.Path());
        // Packages stay loaded once read, so any from an earlier test are dropped before this
        // folder's files are used.
        Package::RemoveAllPackages();
        Root::Reset();
    }
    void TearDown() override {
        // Shown elements go before the packages they were built from. The asset root is set back
        // last, since the temporary folder disappears with the fixture.
        Root::Reset();
        Package::RemoveAllPackages();
        Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    }

    // Declared before the capture, whose callback writes to it: members are destroyed in reverse
    // order, so the list outlives the callback.
    std::vector<std::string> errors;
    Log::Capture capture{[this](spdlog::level::level_enum level, const std::string& line) {
        if (level >= spdlog::level::err) errors.push_back(line);
    }};
    TempFolder assets;
};

}  // namespace

TEST_F(UiFixture, AButtonFoundByPathIsPressedAndItsListSeesTheItemClick) {
    auto hud = Package::CreateObject("Test", "Hud");
    ASSERT_NE(hud, nullptr);
    auto* pong = hud->GetChildByPath<Button>("main/option/pong");
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->Title(), "碰");
    // A dot and a slash both separate the parts of a path. A missing part, at the end or in the
    // middle, gives null.
    EXPECT_EQ(hud->GetChildByPath("main.option.pong"), pong);
    EXPECT_EQ(hud->GetChildByPath("main/option/chow"), nullptr);
    EXPECT_EQ(hud->GetChildByPath("main/missing/pong"), nullptr);
    // Unlike a path lookup, this searches the whole tree below by name alone.
    EXPECT_EQ(hud->FindDescendant<Button>("pong"), pong);
    EXPECT_EQ(hud->FindDescendant("chow"), nullptr);

    std::vector<std::string> events;
    pong->onClick.Add([&](Element& c) { events.push_back("click " + c.Name()); });
    auto* option = hud->GetChildByPath<List>("main/option");
    option->onClickItem.Add([&](Element& item) { events.push_back("item " + item.Name()); });
    pong->Click();
    // The button's own handlers run before the list hears of the click.
    EXPECT_EQ(events, (std::vector<std::string>{"click pong", "item pong"}));

    // Row layout places the buttons side by side.
    EXPECT_EQ(pong->X(), 110);
    EXPECT_EQ(hud->GetChildByPath("main/option/pass")->X(), 220);
    // With a width of 100 and a gap of 10, pong starts at 110 and pass at 220. A hidden button
    // gives up its room and its gap, so both move left by 110.
    hud->GetChildByPath("main/option/show")->SetVisible(false);
    EXPECT_EQ(pong->X(), 0);
    EXPECT_EQ(hud->GetChildByPath("main/option/pass")->X(), 110);

    // A press does nothing on a hidden button, nor on a visible one whose parent is hidden.
    events.clear();
    pong->SetVisible(false);
    pong->Click();
    option->SetVisible(false);
    hud->GetChildByPath("main/option/pass")->Click();
    EXPECT_TRUE(events.empty());
}

TEST_F(UiFixture, RequireReturnsTheTypedElementOrThrowsNamingPathKindAndWhatWasFound) {
    auto hud = Package::CreateObject("Test", "Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(&hud->Require<Button>("main/option/pong"), hud->GetChildByPath("main/option/pong"));
    EXPECT_EQ(&hud->Require("main.option"), hud->GetChildByPath("main/option"));
    EXPECT_EQ(&hud->RequireController("c1"), hud->GetController("c1"));

    struct Case {
        std::function<void()> lookup;
        std::string message;
    };
    // The messages are compared in full: first the wanted kind and the whole path, then the
    // deepest element reached and the name it lacks, or the kind found instead. An empty part, as
    // in "main//option", is looked up as a child with an empty name and not skipped.
    const Case cases[] = {
        {[&] { hud->Require<Button>("main/option/chow"); },
         R"(UI "Hud" has no button at "main/option/chow": "main/option" has no child "chow")"},
        {[&] { hud->Require<Button>("main/missing/pong"); },
         R"(UI "Hud" has no button at "main/missing/pong": "main" has no child "missing")"},
        {[&] { hud->Require("absent"); }, R"(UI "Hud" has no element at "absent": no child "absent")"},
        {[&] { hud->Require("main//option"); }, R"(UI "Hud" has no element at "main//option": "main" has no child "")"},
        {[&] { hud->Require<Slider>("main/option"); }, R"(UI "Hud" has no slider at "main/option": found a list)"},
        {[&] { hud->Require<List>("phone"); }, R"(UI "Hud" has no list at "phone": found an input)"},
        {[&] { hud->RequireController("c9"); }, R"(UI "Hud" has no page switch "c9")"},
    };
    for (const auto& c : cases) {
        try {
            c.lookup();
            // Reached only if the lookup did not throw.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const MissingElement& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST_F(UiFixture, AClickHandlerRemovedByAnEarlierOneDoesNotRunAndAScopedOneEndsWithItsScope) {
    auto button = std::make_shared<Button>("btn");
    std::vector<std::string> heard;
    // Captured by reference, because the first handler is added before this id exists and reads it
    // only when the click comes.
    engine::Event<Element&>::HandlerId second = 0;
    button->onClick.Add([&](Element&) {
        heard.push_back("first");
        button->onClick.Remove(second);
    });
    second = button->onClick.Add([&](Element&) { heard.push_back("second"); });
    {
        // The handler added with this scope is removed when the block ends, so the second click no
        // longer reaches it.
        engine::Scope dialog("dialog");
        button->onClick.Add(dialog, [&](Element&) { heard.push_back("dialog"); });
        button->Click();
    }
    button->Click();
    // The first click runs "first", which removes "second" during the same dispatch, and then
    // "dialog". The second click finds only "first".
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "dialog", "first"}));
}

TEST_F(UiFixture, ACheckButtonFlipsItsSelectedStateOnEveryPress) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* show = hud->GetChildByPath<Button>("main/option/show");
    ASSERT_NE(show, nullptr);
    std::vector<bool> seen;
    // The handler reads the state during the click, so it sees the value after the flip.
    show->onClick.Add([&](Element&) { seen.push_back(show->Selected()); });
    show->Click();
    show->Click();
    show->SetSelected(true);  // from code: no event
    show->Click();
    // Two presses give true and false. SetSelected then makes it true silently, so the last press
    // gives false.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST_F(UiFixture, TypingIntoAnInputRaisesChangesAndKeepsToItsLimit) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* phone = hud->GetChild<TextInput>("phone");
    ASSERT_NE(phone, nullptr);
    std::vector<std::string> changes;
    phone->onChanged.Add([&](TextInput& input) { changes.push_back(input.GetText()); });
    phone->Type("13");
    phone->Type("8手机号");  // four characters at most, counted as characters, not bytes
    phone->Type("9");
    phone->Backspace();
    phone->SetText("from code");
    phone->Enter("");
    // "8手机号" would make six characters, so only "138手" is kept. The "9" finds the input full and
    // raises nothing, nor does SetText. Enter replaces the whole text, here with nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"13", "138手", "138", ""}));
}

TEST_F(UiFixture, MovingASliderRaisesTheNewValueButSettingItFromCodeDoesNot) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* volume = hud->GetChild<Slider>("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->Max(), 200);
    EXPECT_EQ(volume->Value(), 50);
    std::vector<double> values;
    volume->onChanged.Add([&](Slider& s) { values.push_back(s.Value()); });
    volume->SetValue(80);
    volume->DragToFraction(0.5);
    volume->Drag(500);
    volume->Drag(250);  // already at the end: no change
    volume->Drag(-3);
    // Half of the maximum of 200 is 100, 500 is cut to 200 and -3 to 0. SetValue(80) raises no
    // event.
    EXPECT_EQ(values, (std::vector<double>{100, 200, 0}));
}

TEST_F(UiFixture, APageSwitchShowsTheElementsOfItsPage) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* c1 = hud->GetController("c1");
    ASSERT_NE(c1, nullptr);
    auto* settleOnly = hud->GetChildByPath("main/settleOnly");
    // The gear names a page switch of the element's parent "main", which has none: always shown.
    EXPECT_TRUE(settleOnly->Visible());
    // Once the parent has a page switch of that name, the rule applies: it starts on page 0, and
    // the text is meant for page 4 only.
    hud->GetChild("main")->AddController("c1", {"play", "a", "b", "c", "settle"});
    EXPECT_FALSE(settleOnly->Visible());
    int changes = 0;
    auto* inner = hud->GetChild("main")->GetController("c1");
    inner->onChanged.Add([&](Controller&) { ++changes; });
    inner->SetSelectedPage("settle");
    EXPECT_TRUE(settleOnly->Visible());
    // "settle" is already page 4, so choosing it again by index raises no second change.
    inner->SetSelectedIndex(4);
    EXPECT_EQ(changes, 1);
    // Five pages have indices 0 to 4. A refused choice throws and leaves the selection where it
    // was.
    EXPECT_THROW(inner->SetSelectedIndex(5), std::out_of_range);
    EXPECT_THROW(inner->SetSelectedPage("nope"), std::out_of_range);
    EXPECT_EQ(inner->SelectedIndex(), 4);
}

TEST_F(UiFixture, AVirtualListRendersTheRowsInViewAndMapsTapsToRows) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* rows = hud->GetChild<List>("rows");
    ASSERT_NE(rows, nullptr);
    rows->SetVirtual();
    std::vector<int> rendered;
    // The renderer is set before the item count, since SetNumItems already fills the rows in view.
    rows->itemRenderer = [&](int index, Element& item) {
        rendered.push_back(index);
        item.GetChild<Text>("title")->SetText("row " + std::to_string(index));
    };
    std::vector<int> tapped;
    // Row elements are reused while scrolling, so the position among the children is not the row
    // number; ItemIndexOf translates it.
    rows->onClickItem.Add([&](Element& item) { tapped.push_back(rows->ItemIndexOf(item)); });
    rows->SetNumItems(10);
    EXPECT_EQ(rows->NumItems(), 10);
    EXPECT_EQ(rows->NumChildren(), 4);  // 250 high, rows of 100: three and a part in view
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));

    // At 350 the first row in view is row 3, which covers 300 to 400, so the child at position 1
    // shows row 4.
    rows->SetScrollY(350);
    auto* second = rows->GetChildAt(1);
    EXPECT_EQ(second->GetChild<Text>("title")->GetText(), "row 4");
    second->GetChild("button")->Click();  // a tap on a part of the row is a tap on the row
    rows->SetScrollY(10000);  // clamped to the last rows
    EXPECT_EQ(rows->ChildIndexToItemIndex(rows->NumChildren() - 1), 9);
    // Two rows are 200 high and fit into the 250 of the view, so the scroll position falls back to
    // 0 and child 0 is row 0 again.
    rows->SetNumItems(2);
    EXPECT_EQ(rows->NumChildren(), 2);
    EXPECT_EQ(rows->ScrollY(), 0);
    rows->GetChildAt(0)->Click();
    EXPECT_EQ(tapped, (std::vector<int>{4, 0}));
}

TEST_F(UiFixture, APlainListMakesItemsFromItsTemplateAndReusesThem) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* rows = hud->GetChild<List>("rows");
    std::vector<int> rendered;
    rows->itemRenderer = [&](int index, Element&) { rendered.push_back(index); };
    // Without SetVirtual there is one child per item, in view or not: three rows in a view that is
    // 250 high, the third at 2 × 100.
    rows->SetNumItems(3);
    EXPECT_EQ(rows->NumChildren(), 3);
    EXPECT_EQ(rows->GetChildAt(2)->Y(), 200);
    // The plain pointer stays valid after the removal because the pool keeps the element.
    Element* first = rows->GetChildAt(0);
    rows->RemoveChildrenToPool();
    EXPECT_EQ(rows->NumChildren(), 0);
    EXPECT_EQ(rows->AddItemFromPool(), first);
    // Taking an item back from the pool does not call the renderer.
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
}

TEST_F(UiFixture, ItemsNestAcrossPackagesAndInstancesOverrideTheirItem) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* shared = hud->GetChild("shared");
    ASSERT_NE(shared, nullptr);
    // The y comes from the place where the item is used, the width from the Row item itself.
    EXPECT_EQ(shared->Y(), 7);
    EXPECT_EQ(shared->Width(), 300);
    EXPECT_NE(shared->GetChild("title"), nullptr);

    auto foreign = Package::CreateObject("Test", "Foreign");
    ASSERT_NE(foreign, nullptr);
    // Foreign takes Tip from the package Other, which nothing has loaded explicitly; it is found
    // through its URL.
    auto* inner = foreign->GetChildByPath<Text>("tip/inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetText(), "from Other");
    EXPECT_EQ(foreign->GetChild("tip")->Width(), 5);
    EXPECT_TRUE(errors.empty());
}

TEST_F(UiFixture, MissingOrBrokenPackagesAndItemsGiveNothingAndAnError) {
    struct Case {
        const char* package;
        const char* item;
    };
    // In order: no such file, broken JSON, no such item, an item that contains itself, an image in
    // place of a component, and a package name with path parts. The last is refused although the
    // path would lead to an existing file.
    for (const Case& c : {Case{"Absent", "Hud"}, Case{"Broken", "x"}, Case{"Test", "NoSuchItem"}, Case{"Test", "Loop"},
                          Case{"Test", "img_badge"}, Case{"../ui/Test", "Hud"}}) {
        // Cleared for each case, so an error left by the one before cannot satisfy the check.
        errors.clear();
        EXPECT_EQ(Package::CreateObject(c.package, c.item), nullptr) << c.package << "/" << c.item;
        EXPECT_FALSE(errors.empty()) << c.package << "/" << c.item;
    }
    EXPECT_EQ(Package::AddPackage("Test"), Package::AddPackage("Test"));  // loaded once
}

TEST_F(UiFixture, LoadersResolveUiUrls) {
    auto hud = Package::CreateObject("Test", "Hud");
    auto* badge = hud->GetChild<Loader>("badge");
    ASSERT_NE(badge, nullptr);
    // The item img_badge names no file, yet its URL counts as loaded: what matters is that it
    // leads to an image item.
    EXPECT_TRUE(badge->Loaded());
    badge->SetUrl("ui://Test/img_missing");
    EXPECT_FALSE(badge->Loaded());
    badge->SetUrl("ui://Test/Row");  // a component is not a picture
    EXPECT_FALSE(badge->Loaded());
    // A package that does not exist leaves the loader unloaded and throws nothing.
    badge->SetUrl("ui://Nowhere/img");
    EXPECT_FALSE(badge->Loaded());
}

TEST(RichText, LinksAndInlineImagesAreReadFromTheMarkup) {
    // The markup mixes upper and lower case tags, both kinds of quotes, an unquoted attribute,
    // entities and an unclosed tag. The plain text keeps the words, decodes the entities and drops
    // the tags and the picture.
    auto text = std::make_shared<RichText>("privacyTf");
    text->SetText(R"(阅读并同意<a href="https://example.invalid/terms">《用户服务协议》</a>和)"
                  R"(<A HREF='privacy'>《隐私&amp;政策》</a><img src="ui://Basic/img_icon_diamond" width="19" height="16"/>)"
                  R"(<font size=16>复活</font> 1 &lt; 2 <b>)");
    auto links = text->Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].href, "https://example.invalid/terms");
    EXPECT_EQ(links[0].label, "《用户服务协议》");
    EXPECT_EQ(links[1].href, "privacy");
    EXPECT_EQ(links[1].label, "《隐私&政策》");
    auto images = text->Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].src, "ui://Basic/img_icon_diamond");
    EXPECT_EQ(images[0].width, 19);
    EXPECT_EQ(images[0].height, 16);
    EXPECT_EQ(text->PlainText(), "阅读并同意《用户服务协议》和《隐私&政策》复活 1 < 2 ");

    std::vector<std::string> clicked;
    text->onClickLink.Add([&](const std::string& href) { clicked.push_back(href); });
    // The event is raised only for the target of a link that is in the text; for any other the
    // call returns false.
    EXPECT_TRUE(text->ClickLink("privacy"));
    EXPECT_FALSE(text->ClickLink("elsewhere"));
    EXPECT_EQ(clicked, (std::vector<std::string>{"privacy"}));
}

TEST_F(UiFixture, AButtonTitleIsRunsOfTextAndPicturesWithSizesAndALayout) {
    // The picture file is 38 by 32, twice the 19 by 16 that its item declares, so the checks can
    // tell which of the two sizes is used.
    engine::Picture diamond;
    diamond.width = 38;
    diamond.height = 32;
    diamond.pixels.assign(38 * 32 * 4, 0xFF);
    std::filesystem::create_directories(assets / "ui/Icons");
    auto png = diamond.EncodePng();
    std::ofstream(assets / "ui/Icons/diamond.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(assets / "ui/Icons.json") << R"({"items": {
        "img_icon_diamond": {"type": "image", "file": "ui/Icons/diamond.png", "width": 19, "height": 16},
        "img_unsized": {"type": "image", "file": "ui/Icons/diamond.png"},
        "Revive": {"type": "button", "fontSize": 20,
                   "title": "<font size=\"16\" color=\"#ffcc00\">12</font><img src=\"ui://Icons/img_icon_diamond\"/><font size=\"16\">复活</font>"}}})";

    auto fromPackage = Package::CreateObject("Icons", "Revive");
    ASSERT_NE(fromPackage, nullptr);
    auto& button = *fromPackage->As<Button>();
    // The picture between the two runs adds nothing to the plain title.
    EXPECT_EQ(button.PlainTitle(), "12复活");
    const auto& spans = button.TitleSpans();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].fontSize, 16);
    ASSERT_TRUE(spans[0].color.has_value());
    // Green is 0xcc, which is 204 / 255 = 0.8.
    EXPECT_FLOAT_EQ(spans[0].color->g, 0.8f);
    ASSERT_TRUE(spans[1].image.has_value());
    EXPECT_EQ(spans[1].image->width, 19);  // the image item's own size
    EXPECT_EQ(spans[1].image->height, 16);
    ASSERT_NE(spans[1].image->picture, nullptr);
    EXPECT_EQ(spans[1].image->picture->width, 38);
    // The colour ends with its own font tag and does not carry over to the last run.
    EXPECT_FALSE(spans[2].color.has_value());
    button.SetIcon("ui://Icons/img_icon_diamond");
    ASSERT_NE(button.IconPicture(), nullptr);
    EXPECT_EQ(button.IconWidth(), 19);
    // A URL that leads nowhere clears the icon shown before.
    button.SetIcon("ui://Icons/absent");
    EXPECT_EQ(button.IconPicture(), nullptr);

    // Built in code, the same title gives the same runs.
    Button built;
    built.SetTitle({RichTextSpan::Run("12", 16), RichTextSpan::Picture("ui://Icons/img_icon_diamond", 19, 16),
                    RichTextSpan::Run("复活", 16)});
    ASSERT_EQ(built.TitleSpans().size(), 3u);
    EXPECT_EQ(built.PlainTitle(), "12复活");
    EXPECT_NE(built.TitleSpans()[1].image->picture, nullptr);
    // A title given as runs can be read back as markup, and parsing that markup gives the same
    // runs.
    auto reparsed = RichText::Parse(built.Title());
    ASSERT_EQ(reparsed.size(), 3u);
    EXPECT_EQ(reparsed[0].fontSize, 16);
    EXPECT_EQ(reparsed[1].image->src, "ui://Icons/img_icon_diamond");
    EXPECT_EQ(reparsed[1].image->width, 19);

    // A fake font: every character (UTF-8 lead byte) is half its size wide.
    auto measure = [](const std::string& text, float size) {
        float characters = 0;
        // UTF-8 continuation bytes have 10 as their top bits and are skipped, so the six bytes of
        // "复活" count as two characters.
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        return characters * size / 2;
    };
    // "12" is 2 × 16 / 2 = 16 wide, the picture starts there and takes 19, and "复活" starts at 35
    // and takes 16 more: 51 in all.
    auto layout = button.LayoutTitle(measure);
    ASSERT_EQ(layout.pieces.size(), 3u);
    EXPECT_EQ(layout.pieces[0].rect.x, 0);
    EXPECT_EQ(layout.pieces[0].rect.width, 16);
    EXPECT_EQ(layout.pieces[1].rect.x, 16);
    EXPECT_EQ(layout.pieces[1].rect.width, 19);
    EXPECT_EQ(layout.pieces[2].rect.x, 35);
    EXPECT_EQ(layout.width, 51);
    EXPECT_EQ(layout.height, 16);

    // Lines break at line breaks; runs of the button's own size, pictures of their file's size,
    // each centred on its line; text is escaped both ways.
    Button lines;
    lines.SetTitle({RichTextSpan::Run("a<b&\nc"), RichTextSpan::Picture("ui://Icons/img_unsized", 0, 0)});
    // Setting the title from its own markup has to keep "<", "&" and the line break as they were.
    lines.SetTitle(lines.Title());
    EXPECT_EQ(lines.PlainTitle(), "a<b&\nc");
    Button unsized;
    unsized.SetTitle(R"(x<img src="ui://Icons/img_unsized"/>)");
    // Neither the tag nor the item states a size, so the width of the picture file is used.
    EXPECT_EQ(unsized.TitleSpans()[1].image->width, 38);
    auto twoLines = RichText::Layout(
        {RichTextSpan::Run("ab\ncd", 20), RichTextSpan::Picture("", 10, 40)}, 24, measure);
    ASSERT_EQ(twoLines.pieces.size(), 3u);
    EXPECT_EQ(twoLines.pieces[0].text, "ab");
    // The first line is 20 high. The picture makes the second 40 high, so the text of 20 sits 10
    // below its top, at 30, and the picture at its top, 20. Both lines together are 60 high, and
    // the wider one is 20 + 10.
    EXPECT_EQ(twoLines.pieces[1].rect.y, 20 + (40 - 20) / 2);
    EXPECT_EQ(twoLines.pieces[2].rect.x, 20);
    EXPECT_EQ(twoLines.pieces[2].rect.y, 20);
    EXPECT_EQ(twoLines.height, 60);
    EXPECT_EQ(twoLines.width, 30);
}

namespace {

// A window whose own button hides it, which means Hide runs inside that button's click. Its
// content is the Row item of the Test package, so it needs the files the fixture writes.
class ClosingDialog : public Window {
public:
    int inits = 0;
    int hides = 0;

protected:
    void OnInit() override {
        ++inits;
        auto content = Package::CreateObject("Test", "Row");
        SetContentPane(content);
        ContentPane()->GetChild("button")->onClick.Add([this](Element&) { Hide(); });
    }
    void OnHide() override { ++hides; }
};

}  // namespace

TEST_F(UiFixture, AWindowHiddenByItsOwnButtonIsReleasedSafely) {
    // Only watches the dialog, so the test itself does not keep it alive.
    std::weak_ptr<ClosingDialog> watch;
    {
        auto dialog = std::make_shared<ClosingDialog>();
        watch = dialog;
        dialog->Show();
        // Showing a window that is already shown neither runs OnInit again nor adds it to the root
        // twice.
        dialog->Show();
        EXPECT_EQ(dialog->inits, 1);
        EXPECT_EQ(Root::Instance().NumChildren(), 1);
    }
    ASSERT_FALSE(watch.expired());  // the root holds a shown window
    // The lock is a temporary that ends with this line, leaving the root as the owner. The plain
    // pointer is good only until the click.
    auto* button = watch.lock()->ContentPane()->GetChild("button");
    // Hiding makes the root let go of the last reference while the button's handler is still
    // running, so the click has to finish even though its window is being released.
    button->Click();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Root::Instance().NumChildren(), 0);
}

TEST_F(UiFixture, AModalWindowOrABlockingLayerCatchesTapsMeantForLayersBelow) {
    auto hud = Package::CreateObject("Test", "Hud");
    // The press rules compare layers of the root, so the HUD has to be one of them.
    Root::Instance().AddChild(hud);
    int presses = 0;
    auto* pong = hud->GetChildByPath("main/option/pong");
    pong->onClick.Add([&](Element&) { ++presses; });

    auto dialog = std::make_shared<ClosingDialog>();
    // Set before Show, so the dialog is modal from the moment it appears.
    dialog->modal = true;
    dialog->Show();
    pong->Click();
    EXPECT_EQ(presses, 0);
    dialog->ContentPane()->GetChild("button")->Click();  // the dialog itself takes taps
    EXPECT_FALSE(dialog->IsShowing());
    // With the dialog hidden the same button can be pressed again.
    pong->Click();
    EXPECT_EQ(presses, 1);

    auto overlay = std::make_shared<Element>("overlay");
    auto blocker = std::make_shared<Element>("blocker");
    // The blocker is a child of the added layer, not the layer itself, and still stops taps on
    // layers below. Hidden, it lets them through, which makes the second press.
    blocker->SetBlocksTapsBelow(true);
    overlay->AddChild(blocker);
    Root::Instance().AddChild(overlay);
    pong->Click();
    blocker->SetVisible(false);
    pong->Click();
    EXPECT_EQ(presses, 2);
}

TEST_F(UiFixture, GoingBackPressesTheWayBackOfTheTopLayerOrClosesItsModalWindow) {
    auto page = Package::CreateObject("Test", "Page");
    Root::Instance().AddChild(page);
    std::vector<std::string> pressed;
    for (const char* name : {"leave", "ok", "closeDetails"})
        page->GetChild(name)->onClick.Add([&pressed](Element& button) { pressed.push_back(button.Name()); });
    // On page 0 closeDetails is hidden, so "leave" is the only visible button marked as a way
    // back.
    EXPECT_TRUE(Root::Instance().GoBack());
    // On the details page its own way back, drawn last, goes first.
    page->RequireController("type").SetSelectedIndex(1);
    EXPECT_TRUE(Root::Instance().GoBack());
    EXPECT_EQ(pressed, (std::vector<std::string>{"leave", "closeDetails"}));

    // A modal window above takes the step: by its marked button, or closed when it has none.
    auto dialog = std::make_shared<ClosingDialog>();
    dialog->modal = true;
    dialog->Show();
    auto* button = &dialog->ContentPane()->Require<Button>("button");
    // Marked as the way back, the button is pressed, and its handler hides the dialog. Without the
    // mark the root closes the window itself.
    button->goesBack = true;
    EXPECT_TRUE(Root::Instance().GoBack());
    EXPECT_FALSE(dialog->IsShowing());
    button->goesBack = false;
    dialog->Show();
    EXPECT_TRUE(Root::Instance().GoBack());
    EXPECT_FALSE(dialog->IsShowing());
    // Still two: the page below heard nothing while the dialog took both steps.
    EXPECT_EQ(pressed.size(), 2u);

    // A blocking overlay keeps the page from going back, as it keeps taps from it.
    auto overlay = std::make_shared<Element>("overlay");
    auto blocker = std::make_shared<Element>("blocker");
    blocker->SetBlocksTapsBelow(true);
    overlay->AddChild(blocker);
    Root::Instance().AddChild(overlay);
    EXPECT_FALSE(Root::Instance().GoBack());
    // Once both layers are gone, nothing is left to go back from and the call returns false.
    overlay->RemoveFromParent();
    page->RemoveFromParent();
    EXPECT_FALSE(Root::Instance().GoBack());
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(UiFixture, AListScrollsByDragAndWheelWithinItsContentAndTapsOnlyRowsInView) {
    auto scroller = Package::CreateObject("Test", "Scroller");
    Root::Instance().AddChild(scroller);
    auto& column = scroller->Require<List>("column");
    // Six rows and five gaps make 650. With a view of 250 the farthest scroll is 400.
    EXPECT_EQ(column.ContentHeight(), 6 * 100 + 5 * 10);

    // Each step, then the scroll position and the first and last rows in view.
    struct Step {
        const char* what;
        std::function<void()> act;
        float scroll;
        int firstInView;
        int lastInView;
    };
    // Dragging up by 150 scrolls down by 150. One wheel notch is a row and its gap, 110, giving
    // 260. Larger moves stop at 0 or 400. Row 4 starts at 440, but showing it stops at 400 too.
    const Step steps[] = {
        {"at rest", [] {}, 0, 0, 2},
        {"drag up 150", [&] { column.Drag(0, -150); }, 150, 1, 3},
        {"one wheel notch down", [&] { column.Wheel(1); }, 260, 2, 4},
        {"wheel far down", [&] { column.Wheel(10); }, 400, 3, 5},
        {"drag far down", [&] { column.Drag(0, 5000); }, 0, 0, 2},
        {"to row 4", [&] { column.ScrollToView(4); }, 400, 3, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(column.ScrollY(), step.scroll);
        std::vector<int> inView;
        for (int i = 0; i < column.NumItems(); ++i) {
            // A row partly in view counts: at 150 the view covers 150 to 400, which cuts row 1
            // (110 to 210) and row 3 (330 to 430).
            if (column.IsItemInView(i)) inView.push_back(i);
        }
        ASSERT_FALSE(inView.empty());
        EXPECT_EQ(inView.front(), step.firstInView);
        EXPECT_EQ(inView.back(), step.lastInView);
    }

    std::vector<std::string> tapped;
    column.onClickItem.Add([&](Element& item) { tapped.push_back(item.Name()); });
    // The list stands at 400 after the last step, so i0 (0 to 100) cannot be tapped, while i4 (440
    // to 540) can.
    column.Require("i0").Click();  // scrolled out of the view
    column.Require("i4").Click();
    EXPECT_FALSE(column.ScrollToItem("i9"));
    EXPECT_TRUE(column.ScrollToItem("i1"));
    // i1 is the second row and starts at 100 + 10.
    EXPECT_EQ(column.ScrollY(), 110);
    column.Require("i1").Click();
    EXPECT_EQ(tapped, (std::vector<std::string>{"i4", "i1"}));

    // Hidden rows take no room, so the content (and the farthest scroll) shrinks.
    column.Require("i5").SetVisible(false);
    column.Wheel(10);
    EXPECT_EQ(column.ScrollY(), 5 * 100 + 4 * 10 - 250);

    auto& row = scroller->Require<List>("row");
    // The four buttons are 800 wide in a view of 500. A row list moves sideways only, so the 40
    // downwards is ignored.
    row.Drag(-250, 40);
    EXPECT_EQ(row.ScrollX(), 250);
    EXPECT_EQ(row.ScrollY(), 0);
    EXPECT_FALSE(row.IsItemInView(0));
    EXPECT_TRUE(row.IsItemInView(3));
    // A notch back is one button's width, 200, since this list has no gap: 250 becomes 50.
    row.Wheel(-1);
    EXPECT_EQ(row.ScrollX(), 50);
    // A hidden list does not react to a drag.
    row.SetVisible(false);
    row.Drag(-100, 0);
    EXPECT_EQ(row.ScrollX(), 50);
}

TEST_F(UiFixture, ScreenPixelsMapToUiUnitsAndBackAndTapsFindTheTopElementThere) {
    // The screen size is static and would leak into later tests; the destructor puts it back on
    // any way out of the test.
    struct ScreenReset {
        ~ScreenReset() { engine::Screen::SetSize(1920, 1080); }
    } reset;
    engine::Screen::SetSize(1280, 720);
    Root& root = Root::Instance();
    EXPECT_EQ(root.ScreenToUi({0, 0}), glm::vec2(0, 1080));  // pixels from the bottom left
    // The screen is two thirds of the UI size, so lengths grow by 1.5, and y is turned round
    // because UI units count from the top: 360 becomes 1080 - 540.
    EXPECT_EQ(root.ScreenToUi({640, 360}), glm::vec2(960, 540));
    EXPECT_EQ(root.ScreenToUi({1280, 720}), glm::vec2(1920, 0));
    EXPECT_EQ(root.UiToScreen({480, 270}), glm::vec2(320, 540));
    EXPECT_EQ(root.UiToScreen(root.ScreenToUi({100, 50})), glm::vec2(100, 50));

    // A notch of 80 pixels on the left and a bar of 20 at the top.
    engine::Screen::SetSafeArea({80, 0, 1200, 700});
    // The left edge is 80 × 1.5 = 120 and the top one (720 - 700) × 1.5 = 30, which leaves 1200 ×
    // 1.5 by 700 × 1.5.
    const Rect safe = root.SafeAreaInUi();
    EXPECT_EQ(safe.x, 120);
    EXPECT_EQ(safe.y, 30);
    EXPECT_EQ(safe.width, 1800);
    EXPECT_EQ(safe.height, 1050);

    auto scroller = Package::CreateObject("Test", "Scroller");
    root.AddChild(scroller);
    auto& column = scroller->Require<List>("column");
    auto& i1 = column.Require("i1");
    // The column stands at (100, 200) and its second row 110 further down, so (5, 5) in the row is
    // (105, 315).
    EXPECT_EQ(i1.LocalToGlobal({5, 5}), glm::vec2(105, 315));
    EXPECT_EQ(i1.GlobalToLocal({105, 315}), glm::vec2(5, 5));

    // A tap on the second row, given in screen pixels.
    EXPECT_EQ(root.ElementAt(root.ScreenToUi(root.UiToScreen({150, 320}))), &i1);
    // 415 is 215 inside the column, between the end of i1 at 210 and the start of i2 at 220.
    EXPECT_EQ(root.ElementAt({150, 415}), &column);  // the gap between two rows
    // 500 is 300 inside the column. That is within i2 (220 to 320) but past the view's height of
    // 250, so the element behind the list is found.
    EXPECT_EQ(root.ElementAt({150, 500}), scroller.get());  // i2 reaches there, below the view
    column.Drag(0, -300);
    // Scrolled by 300, the point 10 below the top of the view lies at 310 of the content, which is
    // i2.
    EXPECT_EQ(root.ElementAt({150, 210}), &column.Require("i2"));
    EXPECT_EQ(root.ElementAt({150, 210})->Closest<List>(), &column);
    // An element that takes no touches is passed over, and the tap falls to the list around it.
    i1.SetTouchable(false);
    column.Drag(0, 300);
    EXPECT_EQ(root.ElementAt({150, 320}), &column);

    auto cover = std::make_shared<Element>("cover");
    cover->SetSize(1920, 1080);
    // Added last and so on top; it takes the tap until it is hidden.
    root.AddChild(cover);
    EXPECT_EQ(root.ElementAt({150, 220}), cover.get());
    cover->SetVisible(false);
    EXPECT_EQ(root.ElementAt({150, 220}), &column.Require("i0"));
    // Left of all layers there is nothing to hit.
    EXPECT_EQ(root.ElementAt({-5, 20}), nullptr);
}

TEST_F(UiFixture, TheRootCentresElementsAndKeepsTheSoundVolumeInRange) {
    auto row = Package::CreateObject("Test", "Row");
    Root::Instance().AddChild(row);
    Root::Instance().Center(*row);
    EXPECT_EQ(row->X(), (1920 - 300) / 2);
    EXPECT_EQ(row->Y(), (1080 - 100) / 2);
    // With the pivot in the middle, X is the position of the element's centre, 960, while its left
    // edge stays at 960 - 150 = 810.
    row->SetPivot(0.5f, 0.5f);
    Root::Instance().Center(*row);
    EXPECT_EQ(row->X(), 960);
    EXPECT_EQ(row->GlobalRect().x, 810);
    // Values above 1 are cut to 1.
    Root::Instance().SetSoundVolume(1.5f);
    EXPECT_EQ(Root::Instance().SoundVolume(), 1.0f);
    Root::Instance().SetSoundVolume(0.3f);
    EXPECT_EQ(Root::Instance().SoundVolume(), 0.3f);
}

TEST_F(UiFixture, AFadeStepsTheAlphaOnFrameTime) {
    // The loop has to exist before the fade starts, because the fade takes its time from the
    // frames.
    engine::FrameLoop loop;
    auto row = Package::CreateObject("Test", "Row");
    engine::Task<void> fade = FadeTo(row, 0.0f, 0.3f);
    EXPECT_EQ(row->Alpha(), 1.0f);
    for (int i = 0; i < 9; ++i) loop.Step(1.0f / 60);
    // Nine frames of 1/60 s are 0.15 s, half of the fade; the tolerance allows for float rounding.
    // Nine more complete it.
    EXPECT_NEAR(row->Alpha(), 0.5f, 1e-4);
    EXPECT_FALSE(fade.IsDone());
    for (int i = 0; i < 9; ++i) loop.Step(1.0f / 60);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(row->Alpha(), 0.0f);
    engine::Task<void> instant = FadeTo(row, 0.8f, 0);
    // A duration of 0 sets the target value inside the call, with no frame needed.
    EXPECT_TRUE(instant.IsDone());
    EXPECT_EQ(row->Alpha(), 0.8f);
}

TEST_F(UiFixture, APanelShowsItsItemWhileItsNodeIsActive) {
    engine::FrameLoop loop;
    auto root = engine::Node::CreateRoot("scene");
    engine::Node& node = root->CreateChild("hud");
    auto& panel = node.AddComponent<Panel>("Test", "Hud");
    ASSERT_NE(panel.Ui().GetChildByPath("main/option/pong"), nullptr);
    EXPECT_EQ(panel.Ui().Parent(), &Root::Instance());
    // Holds the element beyond the life of the panel, so its parent can still be checked after the
    // node is destroyed.
    auto keep = panel.UiPointer();
    // Turning the node off only takes the element out of the root; turning it on puts the same
    // element back.
    node.SetActive(false);
    EXPECT_EQ(keep->Parent(), nullptr);
    node.SetActive(true);
    EXPECT_EQ(keep->Parent(), &Root::Instance());
    node.DestroyImmediate();
    EXPECT_EQ(keep->Parent(), nullptr);
    EXPECT_EQ(Root::Instance().NumChildren(), 0);
}

TEST_F(UiFixture, AButtonWithASoundPlaysItAtTheUiSoundVolume) {
    scmj::testing::WriteToneWav(assets / "Audio/click.wav", 0.1);
    double now = 0;
    // The backend reads its time from `now`, so the test decides when a sound has ended without
    // waiting.
    auto backend = std::make_shared<engine::SilentAudioBackend>([&] { return now; });
    auto previous = engine::AudioBackend::Install(backend);
    auto clicker = Package::CreateObject("Test", "Clicker");
    ASSERT_NE(clicker, nullptr);
    Root::Instance().SetSoundVolume(0.4f);
    clicker->Click();
    EXPECT_EQ(backend->SoundingCount(), 1u);
    EXPECT_EQ(backend->VolumeOf(1), 0.4f);
    // Past the end of the 0.1 s sound, so the first click no longer counts as sounding.
    now = 1;
    Root::Instance().SetSoundVolume(0);
    clicker->Click();
    // At volume 0 the second click adds no sounding voice.
    EXPECT_EQ(backend->SoundingCount(), 0u);
    // The installed backend is shared by the process, and this one's clock refers to a local
    // variable, so the earlier one goes back before the test returns.
    engine::AudioBackend::Install(previous);
}

TEST(RichText, MalformedMarkupIsShownAsText) {
    struct Case {
        const char* markup;
        const char* plain;
        size_t links;
    };
    // Unknown tags and stray brackets stay as text, while known tags without a partner vanish. A
    // link is counted even when it is unclosed, has no target or has a broken attribute. "&amp"
    // without its semicolon is not decoded.
    for (const Case& c : {Case{"a < b > c", "a < b > c", 0}, Case{"<<>>", "<<>>", 0}, Case{"<img", "<img", 0},
                          Case{"<a href='x'>unclosed", "unclosed", 1}, Case{"<a>no target</a>", "no target", 1},
                          Case{"&amp &lt;", "&amp <", 0}, Case{"<script>x</script>", "<script>x</script>", 0},
                          Case{"<a href=\"unterminated>t</a>", "t", 1}, Case{"</a></b>", "", 0}, Case{"", "", 0}}) {
        RichText text;
        text.SetText(c.markup);
        EXPECT_EQ(text.PlainText(), c.plain) << c.markup;
        EXPECT_EQ(text.Links().size(), c.links) << c.markup;
    }
}
