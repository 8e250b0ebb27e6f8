/*
 * Applies dir times speed as one self-rotation per Update; zero in either stops it.
 */
#include "presentation/MyRotate.h"
#include "platform/core/Reflection.h"

void MyRotate::Update() {
    transform().RotateSelf(dir * speed);
}

KS_REFLECT(MyRotate) {
    t.Field("dir", &MyRotate::dir);
    t.Field("speed", &MyRotate::speed);
}
