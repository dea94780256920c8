// The delegate of the zoom-window stack.
#pragma once
#include <functional>

class UpwinController;

class UpwinDelegate {
public:
    virtual ~UpwinDelegate() = default;
    virtual void OnBeginPush(UpwinController* controller) = 0;
    virtual void OnCompletePush(UpwinController* controller) = 0;
    virtual void OnFailedPush(UpwinController* controller) = 0;
    virtual void OnBeginPop(UpwinController* controller) = 0;
    virtual void OnCompletePop(UpwinController* controller) = 0;
    virtual void OnFailedPop(UpwinController* controller) = 0;
};

using OnCompleteDelegate = std::function<void(UpwinController*)>;
