// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/com/variant.h"

#include <cstring>
#include <utility>

#include "platform/com/interfaces.h"

// All bytes become zero, so vt becomes VT_EMPTY and every pointer member is null.
void VariantInit(VARIANT* v) { std::memset(v, 0, sizeof *v); }

// Frees what the type owns (the BSTR, or one reference on the interface), then zeroes the variant.
// Scalars and by-reference types own nothing.
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Copying onto itself would clear the source before reading it, so it is a no-op.
  if (dest == src) return S_OK;
  // The copy is built before dest is touched, so an unsupported type or a failed allocation leaves
  // dest unchanged.
  VARIANT copy = *src;
  switch (src->vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    // By-reference variants copy only the pointer; both then point at the same storage.
    case VT_BYREF | VT_I2:
    case VT_BYREF | VT_I4: break;
    case VT_BSTR:
      if (src->bstrVal) {
        // Copies by length, so a BSTR with embedded zero characters is copied whole.
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
      }
      break;
    case VT_DISPATCH:
      if (src->pdispVal) src->pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (src->punkVal) src->punkVal->AddRef();
      break;
    default: return DISP_E_BADVARTYPE;
  }
  // dest is cleared only after the copy succeeded, which releases what it held.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

namespace qcom {

// Frees both strings, then zeroes every field.
void ClearExcepInfo(EXCEPINFO* e) {
  if (!e) return;
  SysFreeString(e->bstrSource);
  SysFreeString(e->bstrDescription);
  *e = EXCEPINFO{};
}

HRESULT VariantToLong(const VARIANT& v, LONG* out) {
  switch (v.vt) {
    case VT_I2: *out = v.iVal; return S_OK;
    case VT_I4: *out = v.lVal; return S_OK;
    // VARIANT_TRUE is -1, so a true VT_BOOL gives -1, not 1.
    case VT_BOOL: *out = v.boolVal; return S_OK;
    case VT_BYREF | VT_I2:
      if (!v.piVal) return E_POINTER;
      *out = *v.piVal;
      return S_OK;
    case VT_BYREF | VT_I4:
      if (!v.plVal) return E_POINTER;
      *out = *v.plVal;
      return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Any non-zero number counts as true, e.g. VT_I4 2 or VT_BOOL -1.
HRESULT VariantToBool(const VARIANT& v, bool* out) {
  LONG n = 0;
  const HRESULT hr = VariantToLong(v, &n);
  if (SUCCEEDED(hr)) *out = n != 0;
  return hr;
}

// An empty variant reads as empty text. Any type other than VT_BSTR is a mismatch, and numbers are
// not converted.
HRESULT VariantToText(const VARIANT& v, std::string* out) {
  if (v.vt == VT_EMPTY) {
    out->clear();
    return S_OK;
  }
  if (v.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  *out = TextFromBstr(v.bstrVal);
  return S_OK;
}

// Every VariantCopy failure becomes ComError(E_OUTOFMEMORY), including DISP_E_BADVARTYPE for an
// unsupported type.
Variant::Variant(const Variant& other) {
  VariantInit(&v_);
  if (FAILED(VariantCopy(&v_, &other.v_))) throw ComError(E_OUTOFMEMORY);
}

// The source is zeroed to VT_EMPTY, so it no longer owns the string or reference it held.
Variant::Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }

// Takes its argument by value and swaps, so the old content leaves with other.
Variant& Variant::operator=(Variant other) noexcept {
  std::swap(v_, other.v_);
  return *this;
}

Variant Variant::I2(SHORT value) {
  Variant r;
  r.v_.vt = VT_I2;
  r.v_.iVal = value;
  return r;
}

Variant Variant::I4(LONG value) {
  Variant r;
  r.v_.vt = VT_I4;
  r.v_.lVal = value;
  return r;
}

Variant Variant::Bool(bool value) {
  Variant r;
  r.v_.vt = VT_BOOL;
  r.v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}

Variant Variant::Text(std::string_view value) { return AttachBstr(BstrFromText(value)); }

// b becomes owned by the variant as it is; no copy is made.
Variant Variant::AttachBstr(BSTR b) {
  Variant r;
  r.v_.vt = VT_BSTR;
  r.v_.bstrVal = b;
  return r;
}

// Adds a reference of its own; the caller keeps the one it had.
Variant Variant::Dispatch(IDispatch* value) {
  Variant r;
  r.v_.vt = VT_DISPATCH;
  r.v_.pdispVal = value;
  if (value) value->AddRef();
  return r;
}

Variant Variant::Unknown(IUnknown* value) {
  Variant r;
  r.v_.vt = VT_UNKNOWN;
  r.v_.punkVal = value;
  if (value) value->AddRef();
  return r;
}

// Stores only the pointer; the SHORT must outlive this variant and every copy of it.
Variant Variant::RefI2(SHORT* value) {
  Variant r;
  r.v_.vt = VT_BYREF | VT_I2;
  r.v_.piVal = value;
  return r;
}

Variant Variant::RefI4(LONG* value) {
  Variant r;
  r.v_.vt = VT_BYREF | VT_I4;
  r.v_.plVal = value;
  return r;
}

// Moves the content out of *v and leaves *v empty, so ownership passes without AddRef or string
// copies.
Variant Variant::Attach(VARIANT* v) {
  Variant r;
  r.v_ = *v;
  VariantInit(v);
  return r;
}

// Hands the content to dest and empties this variant. dest is overwritten without being cleared
// first.
void Variant::Detach(VARIANT* dest) {
  *dest = v_;
  VariantInit(&v_);
}

// Accepts exactly the types of VariantToLong and passes its code to Check.
LONG Variant::ToLong() const {
  LONG n = 0;
  Check(VariantToLong(v_, &n));
  return n;
}

bool Variant::ToBool() const {
  bool b = false;
  Check(VariantToBool(v_, &b));
  return b;
}

std::string Variant::ToText() const {
  std::string s;
  Check(VariantToText(v_, &s));
  return s;
}

}  // namespace qcom
