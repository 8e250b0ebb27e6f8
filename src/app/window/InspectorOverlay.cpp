// The inspector overlay over Dear ImGui's SDL2 and OpenGL 3 backends. Field values come from
// the same reflection the control protocol's get and set use, so an edit here has exactly the
// effect (and the validation) of a protocol `set`.
#include "app/window/InspectorOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

#if __has_include(<imgui.h>)
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#define KS_INSPECTOR_IMGUI 1
#endif

namespace {

// Object pseudo-fields, shown above the components.
constexpr const char* kObjectFields[] = {"name", "tag", "layer", "activeSelf"};
// Long values (lists of references, say) are cut so the panel stays readable.
constexpr size_t kMaxShownChars = 160;

// Leaving out the first letter matches both "color" and "tintColor", in either spelling.
bool IsColourName(const std::string& name) {
    return name.find("olor") != std::string::npos || name.find("olour") != std::string::npos;
}

}  // namespace

#ifdef KS_INSPECTOR_IMGUI

// Needs the window's OpenGL context. When the backends do not start, `started_` stays false and
// Toggle refuses to show the panel.
InspectorOverlay::InspectorOverlay(ks::World& world, SDL_Window* window, SDL_GLContext context)
    : world_(world), inspector_(world) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file left in the working folder
    ImGui::StyleColorsDark();
    started_ = ImGui_ImplSDL2_InitForOpenGL(window, context) &&
               ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!started_) ks::Log::Warning("inspector overlay unavailable: its backends do not start");
}

// The backends go before the ImGui context, since they keep their state in it.
InspectorOverlay::~InspectorOverlay() {
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

void InspectorOverlay::Toggle() {
    if (!started_) return;
    visible_ = !visible_;
    // Forgets a press begun before the switch, so its state cannot claim motion or a release once
    // the panel is shown again.
    pressHeld_ = false;
}

// Tests against the rectangle stored by the last Draw, with the right and bottom edges outside: a
// panel at x 8, 420 wide, covers 8 to 427.
bool InspectorOverlay::Over(int x, int y) const {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= left_ && fx < right_ && fy >= top_ && fy < bottom_;
}

// Returns true when the overlay claims the event, so the caller can keep it from the game. While
// visible, ImGui is given the event in both cases.
bool InspectorOverlay::HandleEvent(const SDL_Event& event) {
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Presses are judged by where they land, not by the last frame's hover: a press can
    // arrive in the same batch as the motion that brought the pointer there.
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                pressHeld_ = Over(event.button.x, event.button.y);
            return Over(event.button.x, event.button.y);
        // A left release follows its press: a drag begun on the panel is claimed even if it ends
        // outside, and one begun outside is not claimed when it ends over the panel.
        case SDL_MOUSEBUTTONUP: {
            const bool held = pressHeld_;
            if (event.button.button == SDL_BUTTON_LEFT) pressHeld_ = false;
            return held;
        }
        // Plain hovering is not claimed; motion is held back only during a press that began on the
        // panel.
        case SDL_MOUSEMOTION:
            return pressHeld_;
        case SDL_MOUSEWHEEL:
            // This flag and the keyboard one below are worked out by ImGui when it starts a frame,
            // so they reflect the last Draw.
            return ImGui::GetIO().WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return ImGui::GetIO().WantCaptureKeyboard;
        default:
            return false;
    }
}

// Runs one whole ImGui frame. The backends' NewFrame calls must precede ImGui's, and Render must
// close the frame before its draw data is used.
void InspectorOverlay::Draw() {
    if (!visible_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Position and size apply only at first use, so later moves by the user stay; with no layout
    // file they apply again in the next run.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 640), ImGuiCond_FirstUseEver);
    // Passing `visible_` adds a close button that clears it, so the next Draw returns early.
    // `open` is false while the window is collapsed, yet End must still be called.
    const bool open = ImGui::Begin("Inspector (F1)", &visible_);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // Stored every drawn frame, as the user can move or resize the window and Over relies on these
    // edges.
    left_ = pos.x, top_ = pos.y, right_ = pos.x + size.x, bottom_ = pos.y + size.y;
    if (open) {
        ImGui::Text("%zu objects, frame %lld", world_.objectCount(),
                    static_cast<long long>(world_.time().frameCount()));
        // The tree gets 45 percent of the free height and the selection the rest: 600 pixels split
        // into 270 and about 330.
        const float half = ImGui::GetContentRegionAvail().y * 0.45f;
        if (ImGui::BeginChild("Objects", ImVec2(0, half), true)) {
            for (ks::Transform* root : world_.roots())
                if (!root->gameObject().IsDestroyed()) DrawTree(root->gameObject());
        }
        // EndChild must be called whatever BeginChild returned, hence its place outside the
        // condition.
        ImGui::EndChild();
        if (ImGui::BeginChild("Selection", ImVec2(0, 0), true)) {
            if (ks::GameObject* o = selected_.get())
                DrawSelection(*o);
            else
                ImGui::TextDisabled("Select an object above.");
        }
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Draws one object and, if its node is open, its children by recursion. The object's address is
// the ImGui id, so siblings with equal names keep separate open states.
void InspectorOverlay::DrawTree(ks::GameObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The name goes through "%s" because it may itself contain percent signs.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.name().c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only folds the node. Selecting another object also drops the error
    // message left by the previous one.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
        selected_ = &object;
        status_.clear();
    }
    // A closed node pushed nothing, so it must not reach TreePop.
    if (!open) return;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        ks::GameObject& child = object.ChildAt(i);
        if (!child.IsDestroyed()) DrawTree(child);
    }
    ImGui::TreePop();
}

void InspectorOverlay::DrawSelection(ks::GameObject& object) {
    ImGui::TextUnformatted(ks::World::PathOf(object).c_str());
    if (!status_.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", status_.c_str());
    // A null component makes the object itself the target; DrawField tests for this to decide what
    // is writable.
    const ks::InspectorTarget self{&object, nullptr, false};
    // This id scope keeps the object's "name" widget apart from a component field with the same
    // name.
    ImGui::PushID("GameObject");
    for (const char* name : kObjectFields) {
        ks::FieldInfo pseudo;
        pseudo.name = name;
        DrawField(self, pseudo);
    }
    ImGui::PopID();
    auto section = [this, &object](ks::Component& c) {
        // The component's address as id keeps two components of the same type apart.
        ImGui::PushID(&c);
        if (ImGui::CollapsingHeader(c.Type().Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            const ks::InspectorTarget target{&object, &c, false};
            c.Type().ForEachField([&](const ks::FieldInfo& f) { DrawField(target, f); });
        }
        ImGui::PopID();
    };
    section(object.transform());
    for (const auto& c : object.components())
        if (!c->IsDestroyed()) section(*c);
}

// Reads the value afresh on each draw and picks the widget by its JSON type, so an edit shows only
// if the write took effect. A field that cannot be read is left out.
void InspectorOverlay::DrawField(const ks::InspectorTarget& target, const ks::FieldInfo& field) {
    ks::Json value;
    std::string error;
    if (!inspector_.Get(target, field.name, value, error)) return;
    // Object pseudo-fields carry no setter here; of them only activeSelf is writable.
    const bool writable =
        target.component ? static_cast<bool>(field.set) : field.name == "activeSelf";
    const char* label = field.name.c_str();
    ImGui::PushID(label);
    if (!writable) ImGui::BeginDisabled();
    if (value.is_boolean()) {
        bool b = value.get<bool>();
        if (ImGui::Checkbox(label, &b)) Write(target, field.name, b);
    } else if (value.is_number_integer()) {
        int i = value.get<int>();
        if (ImGui::InputInt(label, &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue))
            Write(target, field.name, i);
    } else if (value.is_number()) {
        float f = value.get<float>();
        if (ImGui::DragFloat(label, &f, 0.05f)) Write(target, field.name, f);
    } else if (value.is_string()) {
        // Refilled from the field on each draw; ImGui keeps the text being typed in its own state,
        // and nothing is written until Enter.
        edit_ = value.get<std::string>();
        if (ImGui::InputText(label, &edit_, ImGuiInputTextFlags_EnterReturnsTrue))
            Write(target, field.name, edit_);
    } else if (value.is_array() && value.size() >= 2 && value.size() <= 4 &&
               std::all_of(value.begin(), value.end(),
                           [](const ks::Json& e) { return e.is_number(); })) {
        // Sized for the longest case; only the first value.size() entries are shown and written
        // back, so a pair stays a pair.
        float v[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < value.size(); ++k) v[k] = value[k].get<float>();
        bool changed = false;
        if (value.size() == 4 && IsColourName(field.name))
            changed = ImGui::ColorEdit4(label, v);
        else if (value.size() == 2)
            changed = ImGui::DragFloat2(label, v, 0.05f);
        else if (value.size() == 3)
            changed = ImGui::DragFloat3(label, v, 0.05f);
        else
            changed = ImGui::DragFloat4(label, v, 0.05f);
        if (changed) Write(target, field.name, ks::Json(std::vector<float>(v, v + value.size())));
    } else {
        // Other shapes, such as objects, null or longer lists, are shown as text without an
        // editor. A 200-character dump becomes 160 characters plus the dots.
        std::string shown = value.dump();
        if (shown.size() > kMaxShownChars) shown = shown.substr(0, kMaxShownChars) + "...";
        ImGui::TextWrapped("%s: %s", label, shown.c_str());
    }
    if (!writable) ImGui::EndDisabled();
    ImGui::PopID();
}

// A refused value leaves its reason in `status_`, which DrawSelection prints above the fields from
// the next frame; a successful write clears it.
void InspectorOverlay::Write(const ks::InspectorTarget& target, const std::string& field,
                             const ks::Json& value) {
    std::string error;
    if (inspector_.Set(target, field, value, error))
        status_.clear();
    else
        status_ = error;
}

#else  // built without Dear ImGui

InspectorOverlay::InspectorOverlay(ks::World& world, SDL_Window*, SDL_GLContext)
    : world_(world), inspector_(world) {}
InspectorOverlay::~InspectorOverlay() = default;
void InspectorOverlay::Toggle() {
    ks::Log::Warning("this build has no inspector overlay (Dear ImGui was not found)");
}
// Claims nothing, so input reaches the game as if there were no overlay.
bool InspectorOverlay::HandleEvent(const SDL_Event&) {
    return false;
}
bool InspectorOverlay::Over(int, int) const {
    return false;
}
void InspectorOverlay::Draw() {}
void InspectorOverlay::DrawTree(ks::GameObject&) {}
void InspectorOverlay::DrawSelection(ks::GameObject&) {}
void InspectorOverlay::DrawField(const ks::InspectorTarget&, const ks::FieldInfo&) {}
void InspectorOverlay::Write(const ks::InspectorTarget&, const std::string&, const ks::Json&) {}

#endif
