#include "gateway/proxyenvironment.h"

#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace parlevo;

Q_DECLARE_METATYPE(parlevo::ProxySetting)

class TestProxyEnvironment : public QObject {
    Q_OBJECT
private slots:
    void proxyFor_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<QString>("proxy"); // "direct", "refused" or the proxy's address
        const QString plain = u"http://sms.example.org:8808/http.php"_s;
        const QString tls = u"https://sms.example.org/http.php"_s;
        QTest::newRow("plain") << plain << QString() << u"http://plain.proxy:3128"_s;
        QTest::newRow("tls") << tls << QString() << u"http://tls.proxy:3129"_s;
        QTest::newRow("star") << plain << u"*"_s << u"direct"_s;
        QTest::newRow("same host") << plain << u"other.net, SMS.example.org"_s << u"direct"_s;
        QTest::newRow("suffix") << plain << u"example.org"_s << u"direct"_s;
        QTest::newRow("dotted suffix") << plain << u".example.org"_s << u"direct"_s;
        QTest::newRow("not a whole label") << plain << u"ample.org"_s << u"http://plain.proxy:3128"_s;
        QTest::newRow("longer than the host") << plain << u"a.sms.example.org"_s << u"http://plain.proxy:3128"_s;
        QTest::newRow("its port") << plain << u"sms.example.org:8808"_s << u"direct"_s;
        QTest::newRow("another port") << plain << u"sms.example.org:80"_s << u"http://plain.proxy:3128"_s;
        QTest::newRow("tls default port") << tls << u"sms.example.org:443"_s << u"direct"_s;
        QTest::newRow("empty entries") << plain << u" , ,"_s << u"http://plain.proxy:3128"_s;
        QTest::newRow("loopback address") << u"http://127.0.0.1:8808/"_s << u"localhost,127.0.0.1"_s << u"direct"_s;
    }
    void proxyFor()
    {
        QFETCH(QString, target);
        QFETCH(QString, noProxy);
        QFETCH(QString, proxy);
        const ProxyVariables variables{u"plain.proxy:3128"_s, u"http://tls.proxy:3129"_s, noProxy};
        const std::optional<QUrl> chosen = parlevo::proxyFor(QUrl(target), variables);
        QCOMPARE(chosen ? chosen->toString() : u"direct"_s, proxy);
    }

    // What a proxy setting is read as: a port by default, credentials kept, and a proxy that
    // cannot be spoken to refuses the request instead of being gone round.
    void proxySetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no port") << u"proxy.lan"_s << u"http://proxy.lan:1080"_s << QString() << QString();
        QTest::newRow("credentials") << u"http://me:s%40cret@proxy.lan:8080/"_s
                                     << u"http://me:s%40cret@proxy.lan:8080/"_s << u"me"_s << u"s@cret"_s;
        QTest::newRow("socks") << u"socks5://proxy.lan:1080"_s << u"refused"_s << QString() << QString();
        QTest::newRow("no host") << u"http://:8080"_s << u"refused"_s << QString() << QString();
    }
    void proxySetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, proxy);
        const std::optional<QUrl> chosen =
            parlevo::proxyFor(QUrl(u"http://sms.example.org/"_s), ProxyVariables{setting, QString(), QString()});
        QVERIFY(chosen);
        QCOMPARE(chosen->isValid() ? chosen->toString() : u"refused"_s, proxy);
        QTEST(chosen->userName(QUrl::FullyDecoded), "user");
        QTEST(chosen->password(QUrl::FullyDecoded), "password");
    }

    // The preference first, then the environment (its no_proxy included), then the desktop's
    // list in its order; a desktop naming only proxies that are not HTTP ones refuses the request.
    void chooseProxy_data()
    {
        QTest::addColumn<ProxySetting>("preference");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QList<QNetworkProxy>>("system");
        QTest::addColumn<QString>("proxy"); // "direct", "refused" or the proxy's address
        const ProxySetting none;
        const ProxySetting set{u" pref.lan "_s, 3128, u"me"_s, u"p@ss"_s};
        const QNetworkProxy http(QNetworkProxy::HttpProxy, u"sys.lan"_s, 8080, u"u"_s, u"w"_s);
        const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, u"socks.lan"_s, 1080);
        const QNetworkProxy direct(QNetworkProxy::NoProxy);
        const QList<QNetworkProxy> httpOnly{http};
        QTest::newRow("preference first") << set << u"env.lan:1"_s << httpOnly << u"http://me:p%40ss@pref.lan:3128"_s;
        QTest::newRow("preference without port or user")
            << ProxySetting{u"pref.lan"_s, 0, {}, u"unused"_s} << QString() << httpOnly << u"http://pref.lan:1080"_s;
        QTest::newRow("environment next") << none << u"env.lan:1"_s << httpOnly << u"http://env.lan:1"_s;
        QTest::newRow("no_proxy is the environment's word")
            << none << u"env.lan:1|sms.example.org"_s << httpOnly << u"direct"_s;
        QTest::newRow("no_proxy alone keeps the system's away")
            << none << u"|sms.example.org"_s << httpOnly << u"direct"_s;
        QTest::newRow("system") << none << QString() << httpOnly << u"http://u:w@sys.lan:8080"_s;
        QTest::newRow("system: socks passed over")
            << none << QString() << QList{socks, http} << u"http://u:w@sys.lan:8080"_s;
        QTest::newRow("system: socks, then direct") << none << QString() << QList{socks, direct} << u"direct"_s;
        QTest::newRow("system: socks only") << none << QString() << QList{socks} << u"refused"_s;
        QTest::newRow("nothing anywhere") << none << QString() << QList{direct} << u"direct"_s;
    }
    void chooseProxy()
    {
        QFETCH(ProxySetting, preference);
        QFETCH(QString, environment);
        QFETCH(QList<QNetworkProxy>, system);
        const ProxyVariables variables{environment.section(u'|', 0, 0), QString(), environment.section(u'|', 1)};
        const std::optional<QUrl> chosen =
            parlevo::chooseProxy(QUrl(u"http://sms.example.org/http.php"_s), preference, variables, system);
        QTEST(!chosen ? u"direct"_s : chosen->isValid() ? chosen->toString() : u"refused"_s, "proxy");
    }

    void lowerCaseNamesFirst()
    {
        const auto restore = qScopeGuard([] {
            for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
                qunsetenv(name);
        });
        qputenv("HTTP_PROXY", "upper:1");
        qputenv("http_proxy", "lower:1");
        qputenv("HTTPS_PROXY", "upper:2");
        qputenv("NO_PROXY", "example.org");
        const ProxyVariables read = ProxyVariables::fromEnvironment();
        // Windows has one variable whatever the case of its name: the last one set.
        QCOMPARE(read.http, u"lower:1"_s);
        QCOMPARE(read.https, u"upper:2"_s);
        QCOMPARE(read.noProxy, u"example.org"_s);
    }
};

QTEST_GUILESS_MAIN(TestProxyEnvironment)
#include "test_proxyenvironment.moc"
