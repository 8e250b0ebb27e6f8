/*
 * Works once, at start: gathers the mesh filters, bakes each mesh with its world matrix into one
 * new mesh and gives that to the object's own filter.
 */
#include "presentation/MeshCombiner.h"

#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"

void MeshCombiner::Start() {
    auto* own = GetComponent<ks::MeshFilter>();
    if (!own) {
        // Nowhere to hold the merged mesh: the parts stay as they are.
        ks::Log::Warning("MeshCombiner: '" + gameObject().name() +
                         "' has no mesh filter of its own; nothing is merged");
        return;
    }
    std::vector<ks::MeshFilter*> meshFilters;
    gameObject().GetComponentsInChildren(meshFilters, false);
    ks::Log::Info("meshFilters " + std::to_string(meshFilters.size()));
    std::vector<ks::CombineInstance> combine;
    combine.reserve(meshFilters.size());
    // The parts keep their meshes alive until the merge is made.
    std::vector<std::shared_ptr<ks::Mesh>> parts;
    parts.reserve(meshFilters.size());
    for (ks::MeshFilter* filter : meshFilters) {
        parts.push_back(filter->sharedMesh);
        // The matrix has to be read before the transform is reset below, or the object's own
        // placement would be lost from the merge.
        combine.push_back({filter->sharedMesh.get(), filter->transform().localToWorldMatrix()});
        filter->gameObject().SetActive(false);
    }
    auto merged = std::make_shared<ks::Mesh>(gameObject().name() + " (merged)");
    merged->CombineMeshes(combine);
    own->SetMesh(merged);
    // The merged vertices already hold world positions; an offset, scale or turn left here would
    // be applied a second time.
    transform().SetPosition(ks::Vec3(0));
    transform().SetLocalScale(ks::Vec3(1));
    transform().SetRotation(ks::math::Identity());
    // The loop also switches this object off when its own filter is in the list.
    gameObject().SetActive(true);
}

KS_REFLECT(MeshCombiner) {}
