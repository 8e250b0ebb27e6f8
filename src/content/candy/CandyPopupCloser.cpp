/*
 * Deactivates the referenced popup object from the component's own disable callback.
 */
#include "content/candy/CandyPopupCloser.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

void CandyPopupCloser::OnDisable() {
    // A null or already inactive popup is left alone.
    if (ks::GameObject* p = popup.get(); p && p->activeSelf()) p->SetActive(false);
}

KS_REFLECT(CandyPopupCloser) {
    t.Field("popup", &CandyPopupCloser::popup);
}
