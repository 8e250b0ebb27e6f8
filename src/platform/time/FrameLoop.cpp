#include "platform/time/FrameLoop.h"

#include "platform/core/World.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/tween/TweenRegistry.h"

namespace ks {

void World::Step(double realDeltaSeconds) {
    RunFrame(*this, realDeltaSeconds);
}

// The frame, in the order every component relies on:
//   1. advance the clock and apply input (services' OnFrameStart)
//   2. run the Starts of components enabled since the last frame
//   3. as many fixed steps as the scaled time owes (at most 8): FixedUpdate, the physics step
//      with its contact and trigger callbacks, then the routines that waited for the step
//   4. Update
//   5. routines and invokes whose wait is over, then work posted to the main thread
//   6. tweens, then animators and particles (services' OnAfterTweens)
//   7. LateUpdate, then the camera rig and audio (services' OnAfterLateUpdate)
//   8. destroy what was marked; reload the scene if asked
//   9. render (services' OnEndOfFrame)
void RunFrame(World& w, double realDeltaSeconds) {
    w.time_.BeginFrame(realDeltaSeconds);
    w.PlaceNewServices();
    for (size_t i = 0; i < w.frameOrder_.size(); ++i) w.frameOrder_[i].second->OnFrameStart(w);

    w.RunPendingStarts();

    const int steps = w.time_.TakeFixedSteps();
    for (int s = 0; s < steps; ++s) {
        w.time_.SetInFixedStep(true);
        w.RunList(World::kFixedUpdate);
        w.PlaceNewServices();
        for (size_t i = 0; i < w.frameOrder_.size(); ++i)
            w.frameOrder_[i].second->OnFixedStep(w, w.time_.fixedDeltaTime());
        w.routines_.ResumeFixedStep();
        w.time_.SetInFixedStep(false);
    }

    w.RunList(World::kUpdate);

    w.routines_.ResumeFrame();
    w.mainThread_->Drain(w.time_.frameCount());

    w.tweens_->Update(w.time_.deltaTime());
    w.PlaceNewServices();
    for (size_t i = 0; i < w.frameOrder_.size(); ++i) w.frameOrder_[i].second->OnAfterTweens(w);

    w.RunList(World::kLateUpdate);
    w.PlaceNewServices();
    for (size_t i = 0; i < w.frameOrder_.size(); ++i) w.frameOrder_[i].second->OnAfterLateUpdate(w);

    w.FlushDestroyed();
    if (w.reloadRequested_) {
        w.reloadRequested_ = false;
        w.UnloadScene();
        w.LoadScene(w.sceneName_, w.sceneBuilder_);
    }

    w.PlaceNewServices();
    for (size_t i = 0; i < w.frameOrder_.size(); ++i) w.frameOrder_[i].second->OnEndOfFrame(w);
}

void World::RunPendingStarts() {
    if (pendingStarts_.empty()) return;
    // Starts may enable more components; those start next frame. The two lists trade places so
    // that neither is reallocated once both have grown.
    startsDue_.swap(pendingStarts_);
    for (Component* c : startsDue_) {
        if (c->IsDestroyed() || c->started_) continue;
        c->startQueued_ = false;
        // One disabled since it was queued is queued again when it is next enabled.
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startsDue_.clear();
}

void World::RunList(List list) {
    auto& v = lists_[list];
    ++listWalkDepth_[list];
    const size_t n = v.size();  // components enlisted during the walk wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->started_) continue;
        switch (list) {
            case kUpdate:
                c->Update();
                break;
            case kLateUpdate:
                c->LateUpdate();
                break;
            case kFixedUpdate:
                c->FixedUpdate();
                break;
        }
    }
    if (--listWalkDepth_[list] == 0 && listDirty_[list]) CompactList(list);
}

}  // namespace ks
