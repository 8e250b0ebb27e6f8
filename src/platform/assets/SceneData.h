// SceneData: a scene or template file read and checked once, ready to be built any number of
// times. Objects are kept flat in depth-first order; each names its parent by index.
//
// The file (JSON, keys sorted, pretty printed):
//   { "format": "knockout-scene", "version": 1,
//     "assets": { "Mesh1": {"kind": "Mesh", "recipe": "Box", "args": {"size": [1, 2, 1]}},
//                 "Material1": {"kind": "Material", "value": {"color": [1, 0, 0, 1]}} },
//     "objects": [ { "name": "Floor", "tag": "Ground", "layer": "Default", "active": false,
//                    "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ {"type": "MeshFilter",
//                                     "fields": {"sharedMesh": {"asset": "Mesh1"}}} ],
//                    "children": [ ... ] } ],
//     "connections": [ {"from": "Canvas/Play", "signal": "onClick", "to": "World/GameManager",
//                       "component": "GameManager", "method": "OnPlay", "args": []} ] }
// Fields equal to their class default are left out. A reference is the target's path inside
// the file ("Floor/Lamp"), or from the scene's roots when it starts with '/'
// ("/Canvas/Popup"). A path segment "Name#2" is the third sibling of that name; a trailing
// "@1" picks the object's second component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace ks {

struct SceneFieldValue {
    const FieldInfo* field = nullptr;
    Json value;               // plain and reference fields
    std::vector<int> assets;  // asset fields: indices into SceneData::assets, -1 for none
};

struct SceneComponentData {
    const ComponentTypeEntry* type = nullptr;
    std::vector<SceneFieldValue> fields;  // in the type's field order
};

struct SceneObjectData {
    std::string name;
    std::string path;  // inside the file, for messages
    int parent = -1;   // index of the parent object, -1 for a root of the file
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<SceneComponentData> components;
};

struct SceneConnectionData {
    std::string from;       // path of the object whose control sends the signal
    std::string signal;     // "onClick", "onValueChanged"
    std::string to;         // path of the object that receives it
    std::string component;  // class of the receiving component; empty: any that has the method
    std::string method;
    Json args = Json::array();
};

struct SceneData {
    std::string file;  // where it was read from, for messages
    std::vector<SceneObjectData> objects;
    std::vector<std::shared_ptr<void>> assets;
    std::vector<SceneConnectionData> connections;
};

}  // namespace ks
