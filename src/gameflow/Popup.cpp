// The message popup: shows a text with only the confirm button, which closes it.
#include "gameflow/Popup.h"

#include "gameflow/PopupAnim.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void Popup::Start() {
    popupAnim = GetComponent<PopupAnim>();
}

void Popup::ShowConfirmToClose(std::string msg) {
    if (auto* label = content.get()) label->SetText(std::move(msg));
    if (auto* confirm = confirmButton.get()) confirm->gameObject().SetActive(true);
    if (auto* cancel = cancleButton.get()) cancel->gameObject().SetActive(false);
    if (auto* confirm = confirmButton.get()) {
        ks::Ref<Popup> self(this);
        confirm->onClick.AddListener([self] {
            if (auto* p = self.get()) p->ClosePopup();
        });
    }
    // Shown again while still up or closing: the opening plays anew and a close under way is
    // dropped, so the newer message stays until it is confirmed.
    if (gameObject().activeSelf())
        if (auto* animator = GetComponent<ks::Animator>()) animator->Restart();
    gameObject().SetActive(true);
}

void Popup::ClosePopup() {
    if (!popupAnim) popupAnim = GetComponent<PopupAnim>();  // closed before its first frame
    if (auto* anim = popupAnim.get()) anim->DeactiveAction(false);
}

KS_REFLECT(Popup) {
    t.Field("popupAnim", &Popup::popupAnim);
    t.Field("confirmButton", &Popup::confirmButton);
    t.Field("cancleButton", &Popup::cancleButton);
    t.Field("content", &Popup::content);
    t.Method("ShowConfirmToClose", &Popup::ShowConfirmToClose);
    t.Method("ClosePopup", &Popup::ClosePopup);
}
