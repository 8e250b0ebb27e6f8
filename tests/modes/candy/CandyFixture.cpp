/*
 * Wires a controller, a needle and a candy to one another by hand and returns plain pointers to
 * them, usable only while the world passed in lives. The controller holds the needle and the
 * candy, the needle reads the bar position back from the controller, and the follower and both
 * candy lines share one path. The cut is left unstarted: a test sets isStarted itself when it
 * wants the needle to work, then drives the bar with Tap or by writing posInForceBar.
 */
#include "CandyFixture.h"

#include "platform/input/Input.h"
#include "platform/path/SplineMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace candytest {

BareCut BuildBareCut(ks::World& w) {
    w.BeginConstruction();
    BareCut b;
    ks::GameObject* mode = w.CreateObject("Mode");
    b.controller = mode->AddComponent<CandyCutController>();
    b.controller->offsetX = kOffsetX;
    b.controller->speedBackStart = kSpeedBack;
    ks::GameObject* start = w.CreateObject("Start", mode);
    start->transform().SetPosition({kStartX, 0, 0});
    ks::GameObject* end = w.CreateObject("End", mode);
    end->transform().SetPosition({kEndX, 0, 0});
    ks::GameObject* pointer = w.CreateObject("Pointer", mode);
    pointer->transform().SetPosition({kStartX, 0, 0});
    b.controller->startPoint = &start->transform();
    b.controller->endPoint = &end->transform();
    b.controller->triangle = &pointer->transform();
    b.pointer = &pointer->transform();
    b.hint = w.CreateObject("Hint", mode);
    b.hint->SetActive(false);
    b.controller->tutorialObj = b.hint;

    ks::GameObject* candyObj = w.CreateObject("Candy", mode);
    b.candy = candyObj->AddComponent<Candy>();
    ks::GameObject* core = w.CreateObject("Core", candyObj);
    b.candy->core = core;
    auto* path = w.CreateObject("Outline", core)->AddComponent<ks::SplinePath>();
    path->SetPoints({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    b.candy->splineComputer = path;
    // The first letter of the name picks the field that gets the line, so a renamed line could end
    // up in the wrong one.
    for (const char* name : {"AntLine", "CutLine"}) {
        ks::GameObject* o = w.CreateObject(name, core);
        o->AddComponent<ks::MeshFilter>();
        o->AddComponent<ks::MeshRenderer>();
        auto* line = o->AddComponent<ks::SplineMesh>();
        line->spline = path;
        (name[0] == 'A' ? b.candy->antLine : b.candy->cutLine) = line;
    }
    b.cell = w.CreateObject("Cell", core);
    // The outline ends at x = 2, so the cell lies clear of it and a test hands it to the needle
    // directly.
    b.cell->transform().SetPosition({5, 0, 5});
    b.cell->AddComponent<ks::BoxCollider>();
    for (int i = 0; i < 2; ++i) {
        ks::GameObject* piece = w.CreateObject("Fragment", candyObj);
        piece->transform().SetPosition({static_cast<float>(3 * i), -20, 0});
        b.candy->breakObjs.emplace_back(piece->AddComponent<ks::MeshRenderer>());
        piece->SetActive(false);
    }
    b.controller->candy = b.candy;

    ks::GameObject* n = w.CreateObject("Needle", mode);
    b.follower = n->AddComponent<ks::SplineFollower>();
    b.follower->spline = path;
    b.ps = w.CreateObject("Dust", n)->AddComponent<ks::ParticleSystem>();
    // With no play on waking, dust seen in a test was started by the needle.
    b.ps->playOnAwake = false;
    b.forceText = w.CreateObject("Force", mode)->AddComponent<ks::Text>();
    b.needle = n->AddComponent<Needle>();
    b.needle->candyCutController = b.controller;
    b.needle->baseSpeedMove = 2;
    b.needle->posScopes = {0.0f, 0.35f, 0.75f, 1.0f};
    b.needle->scaleScopes = {0.5f, 1.0f, 1.6f};
    b.needle->forceScopes = {0.5f, 1.0f, 4.0f};
    b.needle->cutPs = b.ps;
    b.needle->forceText = b.forceText;
    // A crack comes once the force passes 60 and takes 30 off it, so 64 leaves 34. maxBreakNum
    // keeps its default, and the test of the second crack relies on that being 2.
    b.needle->forceLimitToBreak = 60;
    b.needle->forceDecreaseWhenBreak = 30;
    b.controller->needle = b.needle;
    w.EndConstruction();
    return b;
}

void Tap(ks::test::TestWorld& tw) {
    auto& input = tw->Service<ks::Input>();
    input.SetPointer(true, {540, 640});
    tw.Frame();
    // No frame has seen this release yet on return, so step one before tapping again.
    input.SetPointer(false, {540, 640});
}

}  // namespace candytest
