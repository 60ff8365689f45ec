/*
 * Checks how TakeFrameEvents deals a backlog of SDL events out over frames, so that a press and
 * release arriving together are seen as two states. Burst turns a short code into a queue, the
 * test takes frames from that queue until it is empty, and Code turns each event back into its
 * letters. A case is thus one string in and a list of strings out, and joining the frames must
 * give the burst again.
 */
#include "app/FrameEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scmj::app {
namespace {

SDL_Event Key(Uint32 type, SDL_Scancode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Typed(char c) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = c;
    return event;
}

// One letter per event: d/u a Backspace's press and release, D/U the Return key's, r a repeat of
// a held Backspace, m a mouse motion, a lower-case letter after a colon a typed character.
std::deque<SDL_Event> Burst(const std::string& code) {
    std::deque<SDL_Event> events;
    for (std::size_t i = 0; i < code.size(); ++i) {
        switch (code[i]) {
        case 'd': events.push_back(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)); break;
        case 'u': events.push_back(Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)); break;
        case 'D': events.push_back(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)); break;
        case 'U': events.push_back(Key(SDL_KEYUP, SDL_SCANCODE_RETURN)); break;
        case 'r': events.push_back(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1)); break;
        case 'm': {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            events.push_back(motion);
            break;
        }
        // The increment consumes the character after the colon, so ":d" types a d and does not
        // press Backspace.
        case ':': events.push_back(Typed(code[++i])); break;
        }
    }
    return events;
}

// The reverse of Burst. A held key's repeat is also a SDL_KEYDOWN, so the repeat count is looked
// at before the key.
std::string Code(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.repeat != 0) return "r";
        return event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE ? "d" : "D";
    case SDL_KEYUP: return event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE ? "u" : "U";
    case SDL_MOUSEMOTION: return "m";
    case SDL_TEXTINPUT: return std::string(":") + event.text.text[0];
    default: return "?";
    }
}

TEST(FrameEventsTest, ABurstIsSpreadSoThatEachKeyChangesAtMostOnceAFrameInOrder) {
    struct Case {
        const char* burst;
        std::vector<std::string> frames;
    };
    // In "dDuUdu" the two presses share a frame because the keys differ; u would change Backspace
    // again and opens the next, and the last d and u each need their own. Repeats change nothing
    // and stay with their press, while the y in ":xdu:y" waits behind the release to keep the
    // order.
    const Case cases[] = {
        {"dudududu", {"d", "u", "d", "u", "d", "u", "d", "u"}},
        {"DdUu", {"Dd", "Uu"}},
        {"dDuUdu", {"dD", "uU", "d", "u"}},
        {":xdu:y", {":xd", "u:y"}},
        {"drrrum", {"drrr", "um"}},
        {"m:a:b", {"m:a:b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burst);
        std::deque<SDL_Event> pending = Burst(c.burst);
        std::vector<std::string> frames;
        // The limit ends the loop if a call takes nothing from the queue; the longest case needs 8
        // frames, so it cuts none short.
        while (!pending.empty() && frames.size() < 20) {
            std::string frame;
            for (const SDL_Event& event : TakeFrameEvents(pending)) frame += Code(event);
            frames.push_back(frame);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
}  // namespace scmj::app
