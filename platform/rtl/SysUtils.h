// Exceptions and small run-time helpers of the platform layer.
#pragma once
#include <exception>
#include "rtl/System.h"

// Root of the platform's exceptions: a message and nothing else.
class Exception : public std::exception {
public:
  explicit Exception(AnsiString Msg) : FMessage(std::move(Msg)) {}
  const AnsiString& Message() const { return FMessage; }
  void SetMessage(const AnsiString& Msg) { FMessage = Msg; }
  const char* what() const noexcept override { return FMessage.c_str(); }
private:
  AnsiString FMessage;
};

#define QELHX_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base { public: using Base::Base; }

QELHX_DECLARE_EXCEPTION(EConvertError, Exception);
QELHX_DECLARE_EXCEPTION(EAbstractError, Exception);
QELHX_DECLARE_EXCEPTION(EInOutError, Exception);
QELHX_DECLARE_EXCEPTION(EListError, Exception);
QELHX_DECLARE_EXCEPTION(EResNotFound, Exception);
QELHX_DECLARE_EXCEPTION(EClassNotFound, Exception);
QELHX_DECLARE_EXCEPTION(EThread, Exception);
QELHX_DECLARE_EXCEPTION(EStreamError, Exception);
QELHX_DECLARE_EXCEPTION(EFilerError, EStreamError);
QELHX_DECLARE_EXCEPTION(EReadError, EFilerError);
QELHX_DECLARE_EXCEPTION(EWriteError, EFilerError);
QELHX_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
QELHX_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
QELHX_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
