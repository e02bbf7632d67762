// The scheduler: routines and delayed calls.
#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Marks the end of a linked list or a record without a slot; 0 cannot serve, as it is a valid
// slot.
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

bool ByOrder(const TimerEntry& a, const TimerEntry& b) { return a.order < b.order; }

// A pass serves its routines in start order, as one walk over them all would.
void SortByOrder(std::vector<TimerEntry>& v) {
    // The check is one linear walk, so entries already in order cost no sort.
    if (!std::is_sorted(v.begin(), v.end(), ByOrder)) std::sort(v.begin(), v.end(), ByOrder);
}
}  // namespace

// The record with the scheduler's bookkeeping; every record the runtime makes is one of these.
struct Runtime::ScheduledRecord : RoutineRecord {
    uint64_t order = 0;   // start order
    uint64_t ticket = 0;  // the wait it holds now (0: none)
    uint32_t slot = kNoSlot;
    uint32_t prevOfOwner = kNoSlot, nextOfOwner = kNoSlot;
};

// --- routines ----------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(std::coroutine_handle<> h, PromiseBase& promise, int ownerId, int starterId,
                                    bool isTask, RoutineRecord* parent) {
    auto rec = std::allocate_shared<ScheduledRecord>(BlockAllocator<ScheduledRecord>{});
    rec->handle = h;
    rec->ownerId = ownerId;
    rec->starterId = starterId;
    rec->isTask = isTask;
    // Numbers grow by one per start and are not reused, unlike slots, so a routine in a recycled
    // slot still runs after the ones started before it.
    rec->order = ++routineOrder_;
    if (freeRoutineSlots_.empty()) {
        rec->slot = static_cast<uint32_t>(routineSlots_.size());
        routineSlots_.push_back(rec);
    } else {
        rec->slot = freeRoutineSlots_.back();
        freeRoutineSlots_.pop_back();
        routineSlots_[rec->slot] = rec;
    }
    ++liveRoutines_;
    // Tasks and routines with owner 0 are not listed under an object, so StopRoutinesOf does not
    // reach them.
    if (!isTask && ownerId != 0) {
        // Appended, so an object's routines stop in the order they started.
        auto [it, fresh] = routinesByOwner_.try_emplace(ownerId, OwnedList{rec->slot, rec->slot});
        if (!fresh) {
            routineSlots_[it->second.last]->nextOfOwner = rec->slot;
            rec->prevOfOwner = it->second.last;
            it->second.last = rec->slot;
        }
    }
    if (parent) {
        const auto* p = static_cast<const ScheduledRecord*>(parent);
        // The slot supplies the shared pointer that the raw parent lacks. A released parent has
        // slot kNoSlot, fails the range check and is not linked.
        if (p->slot < routineSlots_.size() && routineSlots_[p->slot].get() == p) rec->parent = routineSlots_[p->slot];
    }
    promise.record = rec.get();
    // Runs the routine at once up to its first suspension, so it may already be over when the
    // handle is returned. The local rec keeps the record alive for that handle even if its slot is
    // released meanwhile.
    Resume(rec.get());
    return RoutineHandle(rec);
}

void Runtime::Release(ScheduledRecord* r) {
    // A second release does nothing, since the first set the slot to kNoSlot, which fails the
    // range check.
    if (r->slot >= routineSlots_.size() || routineSlots_[r->slot].get() != r) return;
    if (auto it = routinesByOwner_.find(r->ownerId); !r->isTask && it != routinesByOwner_.end()) {
        // With slots 4, 7, 9 in the list, taking out 7 joins 4 to 9; taking out 4 makes 7 the
        // first. The owner's map entry goes with its last routine.
        if (r->prevOfOwner != kNoSlot) routineSlots_[r->prevOfOwner]->nextOfOwner = r->nextOfOwner;
        else it->second.first = r->nextOfOwner;
        if (r->nextOfOwner != kNoSlot) routineSlots_[r->nextOfOwner]->prevOfOwner = r->prevOfOwner;
        else it->second.last = r->prevOfOwner;
        if (it->second.first == kNoSlot) routinesByOwner_.erase(it);
        r->prevOfOwner = r->nextOfOwner = kNoSlot;
    }
    r->ticket = 0;
    const uint32_t slot = r->slot;
    r->slot = kNoSlot;
    freeRoutineSlots_.push_back(slot);
    --liveRoutines_;
    routineSlots_[slot].reset();  // last: it may free r
}

inline void Runtime::Enqueue(ScheduledRecord* r) {
    // A fresh ticket makes every earlier entry for this record stale without searching the queues:
    // if it waited under ticket 12 and now holds 13, Holder turns the entry with 12 away.
    const uint64_t ticket = r->ticket = ++waitTicket_;
    const WaitState& w = r->wait;
    switch (w.kind) {
        case WaitKind::Seconds:
            // A time that never comes (NaN) is never due: the routine waits until it is stopped.
            if (!std::isnan(w.until)) gameTimers_.Push(w.until, r->order, ticket, r->slot, gameTime_);
            break;
        case WaitKind::RealSeconds:
            if (!std::isnan(w.until)) realTimers_.Push(w.until, r->order, ticket, r->slot, realTime_);
            break;
        case WaitKind::NextFrame:
        case WaitKind::Until: polledWaits_.emplace_back(0.0, r->order, ticket, r->slot); break;
        case WaitKind::Record: recordWaits_.emplace_back(0.0, r->order, ticket, r->slot); break;
        case WaitKind::FixedStep: fixedWaits_.emplace_back(0.0, r->order, ticket, r->slot); break;
        // Without a wait there is no entry, so no pass resumes the routine; it stays suspended
        // until it is stopped.
        case WaitKind::None: break;
    }
}

void Runtime::Prefetch(uint32_t slot, bool frame) const {
    if (slot >= routineSlots_.size()) return;
    const ScheduledRecord* r = routineSlots_[slot].get();
    if (!r) return;
    // Done in two steps because the frame's address is read from the record: ResumeRoutines asks
    // for the record eight entries ahead and for its frame four ahead, when the record should
    // already be in the cache.
    if (!frame) {
        __builtin_prefetch(r);
        __builtin_prefetch(reinterpret_cast<const char*>(r) + 64);
    } else if (r->handle) {
        __builtin_prefetch(r->handle.address());
    }
}

inline Runtime::ScheduledRecord* Runtime::Holder(const TimerEntry& e) const {
    if (e.slot >= routineSlots_.size()) return nullptr;
    ScheduledRecord* r = routineSlots_[e.slot].get();
    // The ticket check also covers a slot given to another routine since the entry was made, as
    // tickets are not shared between records.
    if (!r || r->ticket != e.ticket || r->done || r->stopRequested || r->running) return nullptr;
    return r;
}

// Runs a routine to its next suspension, then either queues its new wait or, if it ended or was
// told to stop, destroys its frame, wakes a waiting parent and releases the slot.
void Runtime::Resume(RoutineRecord* base) {
    auto* r = static_cast<ScheduledRecord*>(base);
    if (r->done || r->stopRequested || !r->handle) return;
    // While this is set, StopRecord only marks the record: destroying a coroutine that is not
    // suspended is undefined.
    r->running = true;
    // Cleared first, so that Enqueue sees only a wait set during this run.
    r->wait.kind = WaitKind::None;
    r->ticket = 0;
    r->handle.resume();
    r->running = false;
    if (!r->done && !r->stopRequested) {
        Enqueue(r);
        return;
    }
    r->done = true;
    if (r->handle) {
        r->handle.destroy();
        r->handle = {};
    }
    // A parent waiting on this one carries on at once.
    if (auto p = r->parent.lock()) {
        if (!p->running && !p->done && p->wait.kind == WaitKind::Record && p->wait.awaited.get() == r) {
            // This drops the parent's reference to r, but the slot still holds one, which is why
            // Release comes after the parent has run.
            p->wait.awaited.reset();
            Resume(p.get());
        }
    }
    Release(r);
}

void Runtime::StopRoutine(const std::shared_ptr<RoutineRecord>& r) { StopRecord(r.get()); }

void Runtime::StopRecord(RoutineRecord* base) {
    if (!base || base->done) return;
    auto* r = static_cast<ScheduledRecord*>(base);
    r->stopRequested = true;
    if (r->running) return;  // it ends when it next suspends
    // Set, and the handle taken out, before the frame is destroyed: destructors of the routine's
    // locals may call back in, and a second stop then returns at the first check. A parent waiting
    // on this record is not resumed here; a later pass finds the record done.
    r->done = true;
    if (r->handle) {
        auto h = r->handle;
        r->handle = {};
        h.destroy();
    }
    Release(r);
}

void Runtime::StopRoutinesOf(int objectId) {
    // Each stop takes its record off the list, and ending a routine may stop others: start from the head
    // again each time, past the ones already stopping.
    for (;;) {
        auto it = routinesByOwner_.find(objectId);
        if (it == routinesByOwner_.end()) return;
        uint32_t s = it->second.first;
        while (s != kNoSlot && routineSlots_[s]->stopRequested) s = routineSlots_[s]->nextOfOwner;
        // Only routines now running are left; each leaves the list when it suspends or ends.
        if (s == kNoSlot) return;
        StopRecord(routineSlots_[s].get());
    }
}

void Runtime::StopRoutinesStartedBy(const Component* c) {
    const GameObject* go = c ? c->gameObject() : nullptr;
    if (!go) return;
    const int id = c->GetInstanceID();
    for (;;) {
        auto it = routinesByOwner_.find(go->GetInstanceID());
        if (it == routinesByOwner_.end()) return;
        uint32_t s = it->second.first;
        // The list holds routines from all components of the object, so those started by others
        // are stepped over.
        while (s != kNoSlot && (routineSlots_[s]->stopRequested || routineSlots_[s]->starterId != id))
            s = routineSlots_[s]->nextOfOwner;
        if (s == kNoSlot) return;
        StopRecord(routineSlots_[s].get());
    }
}

void Runtime::StopAndCancelForComponentsOf(GameObject* go) {
    // Every routine a component of the object started belongs to the object.
    StopRoutinesOf(go->GetInstanceID());
    auto it = invokesByObject_.find(go->GetInstanceID());
    while (it != invokesByObject_.end()) {
        CancelInvoke(it->second);
        // Looked up anew each time, because CancelInvoke moves the head on or erases the map
        // entry, which would leave the old iterator invalid.
        it = invokesByObject_.find(go->GetInstanceID());
    }
}

void Runtime::CollectWaits(std::vector<TimerEntry>& from) {
    for (const TimerEntry& e : from)
        if (Holder(e)) passEntries_.push_back(e);
    from.clear();
}

void Runtime::ResumeRoutines(bool fixedPhase) {
    // The margin absorbs rounding in the summed clock: with a wait until 0.5 and the clock at
    // 0.4999995, the limit is 0.5000005 and the routine resumes in this pass rather than a later
    // one.
    const double gameDue = gameTime_ + kTimeEpsilon, realDue = realTime_ + kTimeEpsilon;
    if (fixedPhase) {
        if (fixedWaits_.empty() && recordWaits_.empty()) return;
    } else if (polledWaits_.empty() && recordWaits_.empty() && !gameTimers_.MaybeDue(gameDue, gameTime_) &&
               !realTimers_.MaybeDue(realDue, realTime_)) {
        return;  // nothing can be resumed: no routine is looked at
    }
    // The candidates leave their lists; the ones not ready go back, the resumed ones wait anew.
    passEntries_.clear();
    if (fixedPhase) {
        CollectWaits(fixedWaits_);
    } else {
        gameTimers_.TakeDue(gameDue, gameTime_, passEntries_);
        realTimers_.TakeDue(realDue, realTime_, passEntries_);
        CollectWaits(polledWaits_);
    }
    CollectWaits(recordWaits_);
    SortByOrder(passEntries_);
    // Records started during the pass join the lists, not this pass.
    const size_t n = passEntries_.size();
    for (size_t i = 0; i < n; ++i) {
        // Records and their frames are scattered: ask for the ones a few entries ahead early.
        if (i + 8 < n) Prefetch(passEntries_[i + 8].slot, false);
        if (i + 4 < n) Prefetch(passEntries_[i + 4].slot, true);
        const TimerEntry e = passEntries_[i];
        ScheduledRecord* r = Holder(e);
        if (!r) continue;  // stopped or resumed by another since
        const WaitState& w = r->wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::FixedStep: ready = fixedPhase; break;
            // A wait stamped with frame 10 is ready from frame 11 at the earliest, however short
            // its time. For Until the predicate is tested last, so it is not called in a physics
            // pass or in the stamped frame.
            case WaitKind::NextFrame: ready = !fixedPhase && frame_ > w.frame; break;
            case WaitKind::Seconds: ready = !fixedPhase && frame_ > w.frame && gameDue >= w.until; break;
            case WaitKind::RealSeconds: ready = !fixedPhase && frame_ > w.frame && realDue >= w.until; break;
            case WaitKind::Until: ready = !fixedPhase && frame_ > w.frame && w.predicate(w.predicateCtx); break;
            // A stopped routine counts as finished, so its parent is not left waiting.
            case WaitKind::Record: ready = !w.awaited || w.awaited->done || w.awaited->stopRequested; break;
            case WaitKind::None: break;
        }
        if (ready) {
            Resume(r);  // r may be gone after this
            continue;
        }
        // The entry goes back unchanged: its ticket still matches the record, and its order keeps
        // the routine's place in later passes.
        switch (w.kind) {
            case WaitKind::Seconds: gameTimers_.Push(e, gameTime_); break;
            case WaitKind::RealSeconds: realTimers_.Push(e, realTime_); break;
            case WaitKind::NextFrame:
            case WaitKind::Until: polledWaits_.push_back(e); break;
            case WaitKind::Record: recordWaits_.push_back(e); break;
            case WaitKind::FixedStep: fixedWaits_.push_back(e); break;
            case WaitKind::None: break;
        }
    }
}

// --- delayed calls -----------------------------------------------------------------

void Runtime::AddInvoke(Component* c, std::string name, float delay, float repeat, std::function<void()> fn) {
    if (!c || c->destroyRequested()) return;
    uint32_t slot;
    if (freeInvokeSlots_.empty()) {
        slot = static_cast<uint32_t>(invokes_.size());
        invokes_.emplace_back();
    } else {
        slot = freeInvokeSlots_.back();
        freeInvokeSlots_.pop_back();
    }
    InvokeEntry& e = invokes_[slot];
    e.componentId = c->GetInstanceID();
    e.objectId = c->gameObject() ? c->gameObject()->GetInstanceID() : 0;
    e.component = c->weak_from_this();
    e.name = std::move(name);
    // A negative delay counts as 0, and so does NaN, since std::max returns its first argument
    // when the comparison is false.
    e.at = gameTime_ + std::max(0.0f, delay);
    e.repeat = repeat;
    e.fn = std::move(fn);
    e.cancelled = false;
    e.frameAdded = frame_;
    // The order lasts as long as the call does, while the ticket is renewed at each repeat.
    e.order = ++invokeOrder_;
    e.ticket = ++invokeTicket_;
    e.prevOfObject = kNoSlot;
    auto [it, fresh] = invokesByObject_.try_emplace(e.objectId, slot);
    if (fresh) {
        e.nextOfObject = kNoSlot;
    } else {
        // Linked in at the head, so an object's list runs newest first; the calling order comes
        // from the sort in RunInvokes, not from this list.
        e.nextOfObject = it->second;
        invokes_[it->second].prevOfObject = slot;
        it->second = slot;
    }
    if (!std::isnan(e.at)) invokeTimers_.Push({e.at, e.order, e.ticket, slot}, gameTime_);
}

void Runtime::CancelInvoke(uint32_t slot) {
    InvokeEntry& e = invokes_[slot];
    // Cancelling twice must do nothing, or the slot would be put on the free list twice and handed
    // to two calls.
    if (e.cancelled) return;
    e.cancelled = true;
    e.ticket = 0;
    if (e.prevOfObject != kNoSlot) {
        invokes_[e.prevOfObject].nextOfObject = e.nextOfObject;
    } else if (auto it = invokesByObject_.find(e.objectId); it != invokesByObject_.end()) {
        if (e.nextOfObject != kNoSlot) it->second = e.nextOfObject;
        else invokesByObject_.erase(it);
    }
    if (e.nextOfObject != kNoSlot) invokes_[e.nextOfObject].prevOfObject = e.prevOfObject;
    // A call may be running from this slot: it is emptied once none is.
    cancelledInvokes_.push_back(slot);
    if (invokeDepth_ == 0) FreeCancelledInvokes();
}

void Runtime::FreeCancelledInvokes() {
    for (uint32_t slot : cancelledInvokes_) {
        InvokeEntry& e = invokes_[slot];
        // Dropping the function also destroys whatever it captured, so this must wait until it is
        // no longer running.
        e.fn = nullptr;
        e.component.reset();
        e.name.clear();
        freeInvokeSlots_.push_back(slot);
    }
    cancelledInvokes_.clear();
}

void Runtime::CancelInvokes(const Component* c, std::string_view name, bool all) {
    const GameObject* go = c->gameObject();
    auto it = invokesByObject_.find(go ? go->GetInstanceID() : 0);
    if (it == invokesByObject_.end()) return;
    for (uint32_t s = it->second; s != kNoSlot;) {
        // Read before the cancel, which may free the slot.
        const uint32_t next = invokes_[s].nextOfObject;
        if (invokes_[s].componentId == c->GetInstanceID() && (all || invokes_[s].name == name)) CancelInvoke(s);
        s = next;
    }
}

bool Runtime::HasInvoke(const Component* c, std::string_view name) const {
    const GameObject* go = c->gameObject();
    auto it = invokesByObject_.find(go ? go->GetInstanceID() : 0);
    if (it == invokesByObject_.end()) return false;
    // Cancelled calls are already off the list. A one-shot call is cancelled just before it runs,
    // so from inside itself this finds it no longer pending, while a repeating call still finds
    // itself.
    for (uint32_t s = it->second; s != kNoSlot; s = invokes_[s].nextOfObject)
        if (invokes_[s].componentId == c->GetInstanceID() && invokes_[s].name == name) return true;
    return false;
}

void Runtime::RunInvokes() {
    const double due = gameTime_ + kTimeEpsilon;
    if (!invokeTimers_.MaybeDue(due, gameTime_)) return;
    dueInvokes_.clear();
    invokeTimers_.TakeDue(due, gameTime_, dueInvokes_);
    SortByOrder(dueInvokes_);
    // While the depth is above zero, CancelInvoke leaves the slot's function in place and the slot
    // out of reuse.
    ++invokeDepth_;
    // Calls added by these calls are queued for later frames.
    for (const TimerEntry& d : dueInvokes_) {
        // The reference stays good while calls add others, because growing a deque at its end does
        // not move its elements; a vector would not do here.
        InvokeEntry& e = invokes_[d.slot];
        // An earlier call in this pass may have cancelled this one.
        if (e.cancelled || e.ticket != d.ticket) continue;
        if (e.frameAdded >= frame_) {
            invokeTimers_.Push(d, gameTime_);  // added this frame: from the next one
            continue;
        }
        auto comp = e.component.lock();
        if (!comp || comp->destroyed()) {
            CancelInvoke(d.slot);
            continue;
        }
        if (e.repeat > 0) {
            // Counted from the planned time, not the current one, so lateness does not add up: a
            // call due at 1.0 with a repeat of 0.5 that runs at 1.016 is next due at 1.5. After a
            // long frame the missed calls are made one per pass.
            e.at += e.repeat;
            e.ticket = ++invokeTicket_;
            invokeTimers_.Push({e.at, e.order, e.ticket, d.slot}, gameTime_);
        } else {
            // Settled before the call, so a one-shot function can add itself again under the same
            // name without meeting its old entry, and a repeating one can cancel its next run.
            CancelInvoke(d.slot);
        }
        // Called in place: the slot keeps its place and its call until the calls are over.
        if (e.fn) e.fn();
    }
    --invokeDepth_;
    if (invokeDepth_ == 0) FreeCancelledInvokes();
}

}  // namespace engine
