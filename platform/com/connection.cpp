// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/com/connection.h"

namespace qcom {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* owner, const IID& iid, UINT limit)
    : owner_(owner), iid_(iid), limit_(limit) {}

// Each sink still held carries the reference Advise's QueryInterface took.
ConnectionPoint::~ConnectionPoint() {
  for (const Sink& s : sinks_) s.ptr->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // AddRef goes to the owner, so the point lives exactly as long as the owner.
  if (iid == IUnknown::kIid || iid == IConnectionPoint::kIid) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
  if (!out) return E_POINTER;
  *out = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = owner_;
  // The caller receives a reference to the owner, released by the caller.
  owner_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  if (limit_ > 0 && sinks_.size() >= limit_) return CONNECT_E_ADVISELIMIT;
  void* itf = nullptr;
  // The reference QueryInterface adds is the one the point keeps until Unadvise, Clear or
  // destruction.
  if (FAILED(sink->QueryInterface(iid_, &itf)) || !itf) return CONNECT_E_CANNOTCONNECT;
  *cookie = nextCookie_++;
  sinks_.push_back({*cookie, static_cast<IUnknown*>(itf)});
  if (onChange_) onChange_(static_cast<IUnknown*>(itf));
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->cookie != cookie) continue;
    IUnknown* gone = it->ptr;
    // Erased before Release, so the list no longer holds the pointer should Release destroy the
    // sink.
    sinks_.erase(it);
    gone->Release();
    if (onChange_) onChange_(nullptr);
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

// Each sink gets a reference, so one unadvised during an event stays alive until the caller
// releases it.
std::vector<IUnknown*> ConnectionPoint::Snapshot() const {
  std::vector<IUnknown*> all;
  all.reserve(sinks_.size());
  for (const Sink& s : sinks_) {
    s.ptr->AddRef();
    all.push_back(s.ptr);
  }
  return all;
}

void ConnectionPoint::Fire(DISPID id, const std::vector<Variant>& args) {
  const std::vector<IUnknown*> sinks = Snapshot();
  if (sinks.empty()) return;
  const UINT n = UINT(args.size());
  // DISPPARAMS holds arguments last first: args {a, b, c} become {c, b, a}.
  std::vector<VARIANT> reversed(n);
  for (UINT i = 0; i < n; ++i) reversed[n - 1 - i] = args[i].raw();
  for (IUnknown* sink : sinks) {
    DISPPARAMS params{reversed.data(), nullptr, n, 0};
    EXCEPINFO excep{};
    UINT argErr = 0;
    // Sinks are stored as the interface advised for; for a dispinterface that is IDispatch.
    // Invoke's result is ignored.
    static_cast<IDispatch*>(static_cast<void*>(sink))->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                                             &excep, &argErr);
    // Frees any strings a sink put into excep.
    ClearExcepInfo(&excep);
    sink->Release();
  }
}

void ConnectionPoint::Clear() {
  std::vector<Sink> gone;
  // The swap empties sinks_ before any Release, so reentry finds no sinks.
  gone.swap(sinks_);
  for (const Sink& s : gone) s.ptr->Release();
}

HRESULT ConnectionPoints::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = FindPoint(iid);
  // No point for iid leaves *out null.
  if (!*out) return CONNECT_E_NOCONNECTION;
  (*out)->AddRef();
  return S_OK;
}

ConnectionPoint& ConnectionPoints::AddPoint(const IID& iid, UINT limit) {
  // Every point's owner is this container, so its references count against the object.
  points_.push_back(std::make_unique<ConnectionPoint>(this, iid, limit));
  return *points_.back();
}

ConnectionPoint* ConnectionPoints::FindPoint(const IID& iid) const {
  // The first point added with iid wins.
  for (const auto& p : points_)
    if (p->iid() == iid) return p.get();
  return nullptr;
}

}  // namespace qcom
