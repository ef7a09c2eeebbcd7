#include "CommandStack.h"

#include "Mathematik/Exceptions.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLT_SANITIZED_STACKS 1
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace
{
// Room for the deepest call chain of a command, dialogs and their painting included; the pages are
// taken only as the chain reaches them.
constexpr std::size_t CStackBytes = std::size_t(8) << 20;
// A page below the stack that no code may touch: a chain too deep stops there.
constexpr std::size_t CGuardBytes = std::size_t(64) << 10;
// Stacks kept for the next commands rather than given back.
constexpr std::size_t CStacksKept = 4;

// One place where the thread's code runs: the thread's own stack or a command's.
struct TContext
{
    ucontext_t Registers{};
    // Where its stack lies, for the address sanitizer.
    const void* Bottom = nullptr;
    std::size_t Size = 0;
    // What sets the thread's variables again when the code comes back here.
    std::vector<std::function<void()>> Restores;
};

// The memory of one stack, the guard below it.
class TStackMemory
{
public:
    TStackMemory()
        : FBase(::mmap(nullptr, CStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0))
    {
        if (FBase == MAP_FAILED)
            throw std::bad_alloc();
        ::mprotect(FBase, CGuardBytes, PROT_NONE);
#ifdef VLT_SANITIZED_STACKS
        // The leak check looks for pointers on the threads' stacks, not on ours: what a command
        // still paused at exit holds would count as lost.
        __lsan_register_root_region(Bottom(), Size());
#endif
    }
    ~TStackMemory()
    {
#ifdef VLT_SANITIZED_STACKS
        __lsan_unregister_root_region(Bottom(), Size());
#endif
        ::munmap(FBase, CStackBytes);
    }
    TStackMemory(const TStackMemory&) = delete;
    TStackMemory& operator=(const TStackMemory&) = delete;

    void* Bottom() const
    {
        return static_cast<char*>(FBase) + CGuardBytes;
    }
    static constexpr std::size_t Size()
    {
        return CStackBytes - CGuardBytes;
    }

private:
    void* FBase;
};
} // namespace

class TCommandStack
{
public:
    TContext Context;
    // Where the code goes when the command pauses or ends: what started or last resumed it
    // (null: the thread's own stack).
    TCommandStack* Resumer = nullptr;
    std::function<void()> Command;
    std::exception_ptr Failure;
    std::unique_ptr<TStackMemory> Memory;
    // The event loops running when the command started; one started by the command itself runs
    // above them.
    int LoopLevel = 0;
    bool Paused = false;
    bool Ended = false;
};

namespace
{
TContext GThreadContext;
// The stack whose code runs now; null for the thread's own.
TCommandStack* GRunning = nullptr;
// The stack that is being entered for the first time.
TCommandStack* GStarting = nullptr;
// The context being left, which learns its stack's place when the code arrives elsewhere.
TContext* GLeaving = nullptr;
int GPaused = 0;
std::vector<std::unique_ptr<TStackMemory>> GKeptStacks;

std::vector<std::function<std::function<void()>()>>& StackLocals()
{
    static std::vector<std::function<std::function<void()>()>> locals;
    return locals;
}

TContext& ContextOf(TCommandStack* AStack)
{
    return AStack != nullptr ? AStack->Context : GThreadContext;
}

// Said on the arrival in a context, after a switch.
void Arrived([[maybe_unused]] void* AFakeStack)
{
#ifdef VLT_SANITIZED_STACKS
    const void* bottom = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(AFakeStack, &bottom, &size);
    if (GLeaving != nullptr)
    {
        GLeaving->Bottom = bottom;
        GLeaving->Size = size;
    }
#endif
    GLeaving = nullptr;
}

// Leaves AFrom (the code running now) for ATo, where ARunning runs; comes back here when
// something switches back. A stack that ended (AForGood) never comes back.
void Switch(TContext& AFrom, TCommandStack* ARunning, bool AForGood)
{
    TContext& to = ContextOf(ARunning);
    if (!AForGood)
        for (const auto& capture : StackLocals())
            AFrom.Restores.push_back(capture());
    GRunning = ARunning;
    GLeaving = &AFrom;
    void* fakeStack = nullptr;
#ifdef VLT_SANITIZED_STACKS
    __sanitizer_start_switch_fiber(AForGood ? nullptr : &fakeStack, to.Bottom, to.Size);
#endif
    ::swapcontext(&AFrom.Registers, &to.Registers);
    Arrived(fakeStack);
    std::vector<std::function<void()>> restores = std::exchange(AFrom.Restores, {});
    for (const std::function<void()>& restore : restores)
        restore();
}

void RunStartingStack()
{
    TCommandStack& stack = *std::exchange(GStarting, nullptr);
    Arrived(nullptr);
    try
    {
        stack.Command();
    }
    catch (...)
    {
        stack.Failure = std::current_exception();
    }
    stack.Command = nullptr;
    stack.Ended = true;
    Switch(stack.Context, stack.Resumer, true);
}

// Goes to AStack's code from the code running now, until it pauses or ends; an ended stack is
// given back, raising what its command raised.
void Enter(TCommandStack* AStack)
{
    TCommandStack* here = GRunning;
    AStack->Resumer = here;
    Switch(ContextOf(here), AStack, false);
    if (!AStack->Ended)
        return;
    const std::exception_ptr failure = AStack->Failure;
    if (GKeptStacks.size() < CStacksKept)
        GKeptStacks.push_back(std::move(AStack->Memory));
    delete AStack;
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

void RunOnCommandStack(std::function<void()> ACommand)
{
    auto* stack = new TCommandStack;
    stack->Command = std::move(ACommand);
    if (GKeptStacks.empty())
        stack->Memory = std::make_unique<TStackMemory>();
    else
    {
        stack->Memory = std::move(GKeptStacks.back());
        GKeptStacks.pop_back();
    }
    stack->LoopLevel = QThread::currentThread()->loopLevel();
    stack->Context.Bottom = stack->Memory->Bottom();
    stack->Context.Size = TStackMemory::Size();
    ::getcontext(&stack->Context.Registers);
    stack->Context.Registers.uc_stack.ss_sp = stack->Memory->Bottom();
    stack->Context.Registers.uc_stack.ss_size = TStackMemory::Size();
    stack->Context.Registers.uc_link = nullptr;
    ::makecontext(&stack->Context.Registers, &RunStartingStack, 0);
    GStarting = stack;
    Enter(stack);
}

TCommandStack* PausableCommandStack()
{
    // An exception being handled or thrown belongs to the thread, not to one stack: the code
    // that runs meanwhile would find it as its own.
    if (GRunning == nullptr || GRunning->LoopLevel != QThread::currentThread()->loopLevel() ||
        std::current_exception() || std::uncaught_exceptions() > 0)
        return nullptr;
    return GRunning;
}

void PauseCommandStack()
{
    TCommandStack* stack = PausableCommandStack();
    if (stack == nullptr)
        throw Exception("PauseCommandStack: Kein Befehl, der warten kann.");
    stack->Paused = true;
    ++GPaused;
    Switch(stack->Context, stack->Resumer, false);
}

namespace
{
// The receiver of the calls that resume commands: an object that no command calls, so that its
// chain of slots being called is its own. It lives on the thread of the event loop, wherever the
// first work that ends asks for it.
QObject& Resumer()
{
    static QObject* resumer = []
    {
        auto* made = new QObject;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *resumer;
}

// How often a command whose event loop runs a loop inside looks whether that one has ended.
constexpr int CResumeRetryMilliseconds = 20;

void ResumeWhereStarted(TCommandStack& AStack)
{
    if (QThread::currentThread()->loopLevel() > AStack.LoopLevel)
    {
        QTimer::singleShot(CResumeRetryMilliseconds, &Resumer(), [&AStack] { ResumeWhereStarted(AStack); });
        return;
    }
    if (!AStack.Paused)
        throw Exception("ResumeCommandStack: Der Befehl wartet nicht.");
    AStack.Paused = false;
    --GPaused;
    Enter(&AStack);
}
} // namespace

void ResumeCommandStack(TCommandStack& AStack)
{
    QMetaObject::invokeMethod(
        &Resumer(), [&AStack] { ResumeWhereStarted(AStack); }, Qt::QueuedConnection);
}

int PausedCommandStacks()
{
    return GPaused;
}

void KeepPerCommandStack(std::function<std::function<void()>()> ACapture)
{
    StackLocals().push_back(std::move(ACapture));
}
