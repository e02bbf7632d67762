// The scheduler: routines and delayed calls.
#include "engine/core/runtime.h"

#include <algorithm>
#include <array>
#include <limits>

namespace engine {

RoutineHandle Runtime::StartRoutine(std::coroutine_handle<> h, PromiseBase& promise, int ownerId, int starterId,
                                    bool isTask, RoutineRecord* parent) {
    auto rec = std::allocate_shared<RoutineRecord>(BlockAllocator<RoutineRecord>{});
    rec->handle = h;
    rec->ownerId = ownerId;
    rec->starterId = starterId;
    rec->isTask = isTask;
    promise.record = rec.get();
    if (parent) {
        for (auto& r : routines_)
            if (r.get() == parent) {
                rec->parent = r;
                break;
            }
    }
    routines_.push_back(rec);
    Resume(rec.get());
    return RoutineHandle(rec);
}

void Runtime::Resume(RoutineRecord* r) {
    if (r->done || r->stopRequested || !r->handle) return;
    if (r != passing_) waits_.stale = true;
    r->running = true;
    r->wait.kind = WaitKind::None;
    r->handle.resume();
    r->running = false;
    if (r->done || r->stopRequested) {
        r->done = true;
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        // A parent waiting on this one carries on at once.
        if (auto p = r->parent.lock()) {
            if (!p->running && !p->done && p->wait.kind == WaitKind::Record && p->wait.awaited.get() == r) {
                p->wait.awaited.reset();
                Resume(p.get());
            }
        }
    }
}

void Runtime::StopRoutine(const std::shared_ptr<RoutineRecord>& r) { StopRecord(r.get()); }

void Runtime::StopRecord(RoutineRecord* r) {
    if (!r || r->done) return;
    waits_.stale = true;
    r->stopRequested = true;
    if (!r->running) {
        r->done = true;
        if (r->handle) {
            auto h = r->handle;
            r->handle = {};
            h.destroy();
        }
    }
}

void Runtime::StopRoutinesOf(int objectId) {
    const size_t n = routines_.size();
    // Records leave the list only when a pass compacts it, so the pointer outlives the stop.
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRecord* r = routines_[i].get();
        if (!r->isTask && r->ownerId == objectId) StopRecord(r);
    }
}

void Runtime::StopRoutinesStartedBy(int componentId) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRecord* r = routines_[i].get();
        if (!r->isTask && r->starterId == componentId) StopRecord(r);
    }
}

void Runtime::StopAndCancelForComponentsOf(GameObject* go) {
    std::array<int, 16> ids{};
    size_t count = 0;
    for (const auto& c : go->components_) {
        if (count == ids.size()) {
            // Rare: more components than the pass takes at once.
            for (const auto& each : go->components_) {
                StopRoutinesStartedBy(each->GetInstanceID());
                CancelInvokes(each.get(), {}, true);
            }
            return;
        }
        ids[count++] = c->GetInstanceID();
    }
    const auto end = ids.begin() + static_cast<std::ptrdiff_t>(count);
    const auto mine = [&](int id) { return std::find(ids.begin(), end, id) != end; };
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRecord* r = routines_[i].get();
        if (!r->isTask && !r->done && mine(r->starterId)) StopRecord(r);
    }
    for (auto& e : invokes_)
        if (!e.cancelled && mine(e.componentId)) e.cancelled = true;
}

void Runtime::ResumeRoutines(bool fixedPhase) {
    if (!waits_.stale) {
        const bool nothingDue = fixedPhase ? waits_.fixed == 0
                                           : waits_.polled == 0 && gameTime_ + kTimeEpsilon < waits_.gameDue &&
                                                 realTime_ + kTimeEpsilon < waits_.realDue;
        if (nothingDue) return;
    }
    WaitSummary seen;
    seen.stale = false;
    seen.gameDue = seen.realDue = std::numeric_limits<double>::infinity();
    auto note = [&seen](const RoutineRecord* r) {
        if (r->done || r->stopRequested) return;
        switch (r->wait.kind) {
            case WaitKind::FixedStep: ++seen.fixed; break;
            case WaitKind::Seconds: seen.gameDue = std::min(seen.gameDue, r->wait.until); break;
            case WaitKind::RealSeconds: seen.realDue = std::min(seen.realDue, r->wait.until); break;
            case WaitKind::Record:
                ++seen.fixed;
                ++seen.polled;
                break;
            case WaitKind::None: break;
            default: ++seen.polled; break;
        }
        if (r->running) {
            ++seen.polled;
            ++seen.fixed;
        }
    };
    waits_.stale = false;
    const size_t n = routines_.size();
    bool anyDone = false;
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = routines_[i].get();
        if (r->done || r->stopRequested) {
            anyDone = true;
            continue;
        }
        if (r->running) {
            note(r);
            continue;
        }
        const WaitState& w = r->wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::FixedStep: ready = fixedPhase; break;
            case WaitKind::NextFrame: ready = !fixedPhase && frame_ > w.frame; break;
            case WaitKind::Seconds: ready = !fixedPhase && frame_ > w.frame && gameTime_ + kTimeEpsilon >= w.until; break;
            case WaitKind::RealSeconds:
                ready = !fixedPhase && frame_ > w.frame && realTime_ + kTimeEpsilon >= w.until;
                break;
            case WaitKind::Until: ready = !fixedPhase && frame_ > w.frame && w.predicate(w.predicateCtx); break;
            case WaitKind::Record:
                ready = !w.awaited || w.awaited->done || w.awaited->stopRequested;
                break;
            case WaitKind::None: ready = false; break;
        }
        // Records leave the list only in the compaction below, so r stays valid across the resume.
        if (ready) {
            passing_ = r;
            Resume(r);
            passing_ = nullptr;
        }
        if (r->done) anyDone = true;
        note(r);
    }
    // A resume of another record, a start or a stop during the pass leaves the summary stale.
    const bool staleDuring = waits_.stale;
    waits_ = seen;
    waits_.stale = staleDuring;
    if (anyDone) std::erase_if(routines_, [](const std::shared_ptr<RoutineRecord>& r) { return r->done; });
}


// --- delayed calls -----------------------------------------------------------------

void Runtime::AddInvoke(Component* c, std::string name, float delay, float repeat, std::function<void()> fn) {
    if (!c || c->destroyRequested()) return;
    invokes_.push_back({c->GetInstanceID(), c->weak_from_this(), std::move(name), gameTime_ + std::max(0.0f, delay),
                        repeat, std::move(fn), false, frame_});
}

void Runtime::CancelInvokes(const Component* c, std::string_view name, bool all) {
    for (auto& e : invokes_)
        if (e.componentId == c->GetInstanceID() && (all || e.name == name)) e.cancelled = true;
}

bool Runtime::HasInvoke(const Component* c, std::string_view name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.componentId == c->GetInstanceID() && e.name == name) return true;
    return false;
}

void Runtime::RunInvokes() {
    if (invokes_.empty()) return;
    const size_t n = invokes_.size();
    bool anyCancelled = false;
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) {
            anyCancelled = true;
            continue;
        }
        if (invokes_[i].frameAdded >= frame_ || invokes_[i].at > gameTime_ + kTimeEpsilon) continue;
        auto comp = invokes_[i].component.lock();
        if (!comp || comp->destroyed()) {
            invokes_[i].cancelled = true;
            anyCancelled = true;
            continue;
        }
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes
        if (invokes_[i].repeat > 0)
            invokes_[i].at += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        if (fn) fn();
        anyCancelled = anyCancelled || invokes_[i].cancelled;
    }
    if (anyCancelled) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace engine
