/*
 * Turns live objects and components into the path text a scene file stores, and turns that text
 * back into an object. PathInFile climbs from the target to a root and numbers each step by
 * counting siblings of the same name; ParsePath splits the text, and FindByPath walks down again
 * with the same kind of count. Both directions must meet the siblings in the same order, or a
 * saved reference would land on another object.
 */
#include "platform/assets/ScenePaths.h"

#include <charconv>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace ks {

namespace {

// Splits a trailing "<mark><digits>" off `text`; -1 when there is none.
int SplitIndex(std::string_view& text, char mark) {
    // Cuts only when the digits run to the very end: "Crate#2" leaves "Crate" and gives 2, while
    // "Crate#" and "Crate#2x" give -1 and stay whole.
    const size_t at = text.rfind(mark);
    if (at == std::string_view::npos || at + 1 >= text.size()) return -1;
    int value = 0;
    const char* first = text.data() + at + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || value < 0) return -1;
    text = text.substr(0, at);
    return value;
}

void Siblings(const GameObject& o, std::vector<GameObject*>& out) {
    if (GameObject* parent = o.ParentObject()) {
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (!parent->ChildAt(i).IsDestroyed()) out.push_back(&parent->ChildAt(i));
    } else {
        SceneRoots(o.world(), out);
    }
}

// The number is how many siblings of the same name come before the object, so three objects named
// "Crate" become "Crate", "Crate#1" and "Crate#2".
std::string Segment(const GameObject& o, const std::vector<GameObject*>& siblings) {
    int nth = 0;
    for (GameObject* s : siblings) {
        if (s == &o) break;
        if (s->name() == o.name()) ++nth;
    }
    return nth == 0 ? o.name() : o.name() + "#" + std::to_string(nth);
}

bool IsFileRoot(const GameObject& o, const std::vector<GameObject*>& fileRoots) {
    for (GameObject* r : fileRoots)
        if (r == &o) return true;
    return false;
}

std::string ObjectPath(const GameObject& target, const std::vector<GameObject*>& fileRoots) {
    std::vector<const GameObject*> chain;
    const GameObject* o = &target;
    bool inFile = false;
    for (; o; o = o->ParentObject()) {
        chain.push_back(o);
        // Stopping at a file root makes the path relative to the file. When the parents run out
        // first, the target lies outside the file and the path starts from the scene instead.
        if (IsFileRoot(*o, fileRoots)) {
            inFile = true;
            break;
        }
    }
    std::string path = inFile ? "" : "/";
    std::vector<GameObject*> siblings;
    for (size_t i = chain.size(); i-- > 0;) {
        siblings.clear();
        // File roots need not be siblings in the scene, so the first segment is numbered among the
        // file's roots.
        if (inFile && i == chain.size() - 1)
            siblings = fileRoots;
        else
            Siblings(*chain[i], siblings);
        path += Segment(*chain[i], siblings);
        if (i > 0) path += '/';
    }
    return path;
}

}  // namespace

bool ParsePath(std::string_view path, ParsedPath& out) {
    out = {};
    if (!path.empty() && path.front() == '/') {
        out.fromScene = true;
        path.remove_prefix(1);
    }
    if (path.empty()) return false;
    out.component = SplitIndex(path, '@');
    while (true) {
        const size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        PathSegment s;
        s.nth = SplitIndex(seg, '#');
        if (s.nth < 0) s.nth = 0;
        if (seg.empty()) return false;
        s.name = seg;
        out.segments.push_back(s);
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

std::string PathInFile(const Object& target, const std::vector<GameObject*>& fileRoots) {
    if (auto* o = dynamic_cast<const GameObject*>(&target)) return ObjectPath(*o, fileRoots);
    auto* c = dynamic_cast<const Component*>(&target);
    if (!c) return {};
    std::string path = ObjectPath(c->gameObject(), fileRoots);
    const auto& comps = c->gameObject().components();
    bool earlierOfSameClass = false;
    int index = -1;
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == c) {
            index = static_cast<int>(i);
            break;
        }
        if (!comps[i]->IsDestroyed() && &comps[i]->Type() == &c->Type()) earlierOfSameClass = true;
    }
    // The number is the position in the whole component list, not among those of the class: the
    // second Button in [Button, Toggle, Button] gets "@2".
    if (earlierOfSameClass && index >= 0) path += "@" + std::to_string(index);
    return path;
}

GameObject* FindByPath(const ParsedPath& path, const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> level = roots;
    GameObject* found = nullptr;
    // Each step settles on one object and never goes back: "A/B" looks for B only under the first
    // A, even when a later A has one.
    for (const PathSegment& seg : path.segments) {
        found = nullptr;
        int seen = 0;
        for (GameObject* o : level) {
            if (o->IsDestroyed() || o->name() != seg.name) continue;
            if (seen++ == seg.nth) {
                found = o;
                break;
            }
        }
        if (!found) return nullptr;
        level.clear();
        for (size_t i = 0; i < found->ChildCount(); ++i) level.push_back(&found->ChildAt(i));
    }
    return found;
}

void SceneRoots(const World& world, std::vector<GameObject*>& out) {
    for (Transform* r : world.roots())
        if (!r->gameObject().IsDestroyed()) out.push_back(&r->gameObject());
}

}  // namespace ks
