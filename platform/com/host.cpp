// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/com/host.h"

#include <QWidget>

#include "platform/com/runtime.h"

namespace qcom {

// The host's client site, which also takes the control's property changes.
class ControlHost::Site : public Object<IOleClientSite, IPropertyNotifySink> {
 public:
  HRESULT ShowObject() override { return S_OK; }
  // Forwards the change only while onChanged is set; the destructor clears it.
  HRESULT OnChanged(DISPID id) override {
    if (onChanged) onChanged(id);
    return S_OK;
  }
  // Always S_OK, so the control may change any property.
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }
  PropertyHandler onChanged;
};

// The sink of the control's event interface.
class ControlHost::Sink : public Object<IDispatch> {
 public:
  // iid_ is the control's event interface; QueryMore answers it so that the connection point's
  // query during Advise succeeds.
  explicit Sink(const IID& iid) : iid_(iid) {}
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Every event answers S_OK with an empty result, and flags, excep and argErr are ignored.
  // Whatever the handler throws is swallowed, so no exception crosses back into the control.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (result) VariantInit(result);
    if (handler) {
      try {
        handler(id, DispArgs(params));
      } catch (...) {
      }
    }
    return S_OK;
  }
  EventHandler handler;

 protected:
  // Only the event interface id is answered here, with the IDispatch part of the sink.
  void* QueryMore(REFIID iid) override { return iid == iid_ ? static_cast<IDispatch*>(this) : nullptr; }

 private:
  IID iid_;
};

// Each step throws ComError on failure, so a half-built host never reaches the destructor. The
// client site is set last, after the misc status has been read.
ControlHost::ControlHost(const CLSID& clsid, const IID& eventsIid) : eventsIid_(eventsIid) {
  Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IOleObject::kIid,
                         object_.put_void()));
  Check(object_->GetMiscStatus(DVASPECT_CONTENT, &misc_));
  site_ = Make<Site>();
  Check(object_->SetClientSite(site_.get()));
}

// Assumes object_ and site_ are set, which the constructor guarantees. The control is closed
// before its sinks are disconnected, and only connections with a nonzero cookie are undone, since
// Bind may not have run or may have connected only one of them.
ControlHost::~ControlHost() {
  object_->Close(OLECLOSE_NOSAVE);
  object_->SetClientSite(nullptr);
  if (eventCookie_ || propertyCookie_) {
    ComPtr<IConnectionPointContainer> points;
    object_.As(&points);
    ComPtr<IConnectionPoint> point;
    if (points && eventCookie_ && SUCCEEDED(points->FindConnectionPoint(eventsIid_, point.put())))
      point->Unadvise(eventCookie_);
    if (points && propertyCookie_ && SUCCEEDED(points->FindConnectionPoint(IPropertyNotifySink::kIid, point.put())))
      point->Unadvise(propertyCookie_);
  }
  // A control that kept a sink beyond Unadvise finds it deaf.
  if (sink_) sink_->handler = nullptr;
  // Clears the handler so that a property change reported after this point reaches nothing.
  site_->onChanged = nullptr;
}

// Empty state means the control starts from its defaults. IOleControl is optional, while IDispatch
// and the event connection are required. The property connection may be missing. Each handler is
// stored before its Advise, so a callback raised during Advise already reaches it. The ambient
// change is sent last, when everything is connected.
void ControlHost::Bind(const PropertyList& state, EventHandler onEvent, PropertyHandler onPropertyChanged) {
  ComPtr<IPersistStreamInit> persist;
  Check(object_.As(&persist));
  if (state.empty()) {
    Check(persist->InitNew());
  } else {
    auto stream = Make<MemoryStream>(PropertyText(state));
    Check(persist->Load(stream.get()));
  }
  object_.As(&control_);
  Check(object_.As(&dispatch_));

  ComPtr<IConnectionPointContainer> points;
  Check(object_.As(&points));
  site_->onChanged = std::move(onPropertyChanged);
  ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(points->FindConnectionPoint(IPropertyNotifySink::kIid, point.put())))
    point->Advise(static_cast<IPropertyNotifySink*>(site_.get()), &propertyCookie_);
  sink_ = Make<Sink>(eventsIid_);
  sink_->handler = std::move(onEvent);
  Check(points->FindConnectionPoint(eventsIid_, point.put()));
  Check(point->Advise(static_cast<IDispatch*>(sink_.get()), &eventCookie_));
  if (control_) control_->OnAmbientPropertyChange(DISPID_UNKNOWN);
}

QWidget* ControlHost::Activate(QWidget* parent, const QRect& rect) {
  // Converts width and height to right and bottom edges: QRect(0, 20, 408, 287) becomes {0, 20,
  // 408, 307}.
  const RECT pos{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  Check(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, site_.get(), parent, &pos));
  ComPtr<IOleInPlaceObject> inPlace;
  QWidget* w = nullptr;
  if (FAILED(object_.As(&inPlace)) || FAILED(inPlace->GetWindow(&w)) || !w)
    throw ComError(E_FAIL, "OLE control activation failed");
  // The widget is reparented, placed and shown only when the control did not already make it a
  // child of parent.
  if (w->parentWidget() != parent) {
    w->setParent(parent);
    w->setGeometry(rect);
    w->show();
  }
  widget_ = w;
  return w;
}

Variant ControlHost::Get(DISPID id) const {
  Variant v;
  std::string error;
  // Before Bind, dispatch_ is null and GetProperty returns E_POINTER, which is thrown here as
  // "Invalid pointer"; Put and Call fail the same way.
  const HRESULT hr = GetProperty(dispatch_.get(), id, &v, &error);
  if (FAILED(hr)) throw ComError(hr, error);
  return v;
}

void ControlHost::Put(DISPID id, const Variant& value) const {
  std::string error;
  const HRESULT hr = PutProperty(dispatch_.get(), id, value, &error);
  if (FAILED(hr)) throw ComError(hr, error);
}

Variant ControlHost::Call(DISPID id, const std::vector<Variant>& args) const {
  Variant v;
  std::string error;
  const HRESULT hr = Invoke(dispatch_.get(), id, DISPATCH_METHOD, args, &v, &error);
  if (FAILED(hr)) throw ComError(hr, error);
  return v;
}

}  // namespace qcom
