#pragma once
// Pedestrians on a small world: a 200 x 200 m floor with one 10 x 10 m block, its navigation mesh
// baked in-process, two straight pavement splines (z = 0 and z = 40), the pool, the named sounds,
// the minimap, a player, and the real pedestrian templates.
#include <memory>
#include <vector>

#include "Scripts/MiniMapHandler.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/NPCBase/NPCStates/NPCStates.h"
#include "Scripts/NPCPathHandler/NavPathQueueManager.h"
#include "Scripts/NPCPathHandler/SplineComputerPathManager.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SoundManager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "gameplay/Sounds.h"
#include "npc/Pedestrians.h"
#include "player/Courier.h"

struct PedsFixture : GameFixture {
    PoolSystemManager* pool = nullptr;
    SoundManager* sound = nullptr;
    MiniMapHandler* minimap = nullptr;
    SplineComputerPathManager* paths = nullptr;
    NPCManager* manager = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    engine::Transform* player = nullptr;
    std::vector<SplineComputerHandler*> splines;

    PedsFixture() {
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        auto* ground = engine::GameObject::Create("Ground");
        ground->transform()->SetPosition(engine::Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(400, 1, 400));

        surface = engine::GameObject::Create("NavMesh")->AddComponent<engine::NavMeshSurface>();
        surface->mesh = Mesh();

        pool = engine::GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        sound = engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        for (auto [field, name] : {std::pair{&sound->maleHitSFX, "maleHitSFX"},
                                   {&sound->femaleHitSFX, "femaleHitSFX"},
                                   {&sound->maleThankYouSFX, "maleThankYouSFX"},
                                   {&sound->femaleThankYouSFX, "femaleThankYouSFX"}}) {
            auto* src = engine::GameObject::Create(name, sound->transform())->AddComponent<engine::AudioSource>();
            src->clip = content::SoundClipFor(name);
            *field = src;
        }
        minimap = engine::GameObject::Create("MiniMapHandler")->AddComponent<MiniMapHandler>();

        // Held activation, as a scene load does: the manager finds its lanes at creation.
        rt.BeginBuild();
        auto* splineRoot = engine::GameObject::Create("Splines");
        for (float z : {0.0f, 40.0f}) {
            auto* h = engine::GameObject::Create("Lane", splineRoot->transform())->AddComponent<SplineComputerHandler>();
            h->splineComputer = engine::Spline({{-150, 0, z}, {150, 0, z}}, false);
            splines.push_back(h);
        }
        paths = engine::GameObject::Create("SplineComputerPathManager")->AddComponent<SplineComputerPathManager>();
        paths->splineComputerParentTrans = splineRoot->transform();
        rt.EndBuild();

        auto* p = engine::GameObject::Create("Player");
        p->SetTag("Player");
        player = p->transform();
        manager = engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
        manager->nPCBasePrefabList = content::PedestrianTemplates();
        manager->walkingNPCsParentTrans = engine::GameObject::Create("Pedestrians")->transform();
        Frames(1);
    }

    // Built once per run: the floor and its block do not change.
    static std::shared_ptr<const engine::NavMesh> Mesh() {
        static const std::shared_ptr<const engine::NavMesh> mesh = [] {
            std::vector<engine::Vec3> v;
            std::vector<int> idx;
            auto rect = [&](float minX, float minZ, float maxX, float maxZ) {
                const int b = static_cast<int>(v.size());
                v.insert(v.end(), {{minX, 0, minZ}, {minX, 0, maxZ}, {maxX, 0, maxZ}, {maxX, 0, minZ}});
                idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            };
            // The block stands at x 20..30, z 15..25.
            rect(-100, -100, 100, 15);
            rect(-100, 25, 100, 100);
            rect(-100, 15, 20, 25);
            rect(30, 15, 100, 25);
            const engine::NavBakeResult r = engine::BakeNavMesh({v, idx, 1});
            return std::shared_ptr<const engine::NavMesh>(engine::NavMesh::Load(r.bytes));
        }();
        return mesh;
    }

    // Every integer draw returns its lowest value plus pick (clamped).
    static void Pick(int pick) {
        engine::Random::Inject([pick](int lo, int hi) { return std::min(hi, lo + pick); });
    }

    // A body of the template at index look, out of the pool at pos, in its initial state.
    NPCBase* Body(int look = 0, engine::Vec3 pos = engine::Vec3(0)) {
        const engine::Template* t = content::PedestrianTemplates()[static_cast<size_t>(look)];
        pool->RegisterObject(t, 1, nullptr);
        engine::GameObject* go = pool->GetPooledObject(t, pos, engine::Quat(1, 0, 0, 0));
        return go ? go->GetComponent<NPCBase>() : nullptr;
    }
    static int FemaleLook() { return 3; }

    engine::Animator* AnimatorOf(NPCBase* b) { return b->GetNPCAnimationHandler()->animator.get(); }
};
