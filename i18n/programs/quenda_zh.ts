<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh" sourcelanguage="en">
    <context>
        <name>CBriselVideoSetupDialog</name>
        <message>
            <source>Threshold A:</source>
            <translation>阈值 A：</translation>
        </message>
        <message>
            <source>Threshold B:</source>
            <translation>阈值 B：</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>联动</translation>
        </message>
        <message>
            <source>Cameras</source>
            <translation>相机</translation>
        </message>
    </context>
    <context>
        <name>CCorvelPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>扫描仪属性</translation>
        </message>
    </context>
    <context>
        <name>CFictorPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>扫描仪属性</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> 属性 </translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>型号：</translation>
        </message>
        <message>
            <source>Serial Number:</source>
            <translation>序列号：</translation>
        </message>
    </context>
    <context>
        <name>CHDRDlg</name>
        <message>
            <source>High Dynamic Range</source>
            <translation>高动态范围 (HDR)</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>模式：</translation>
        </message>
        <message>
            <source>Exposure time (register - µs):</source>
            <translation>曝光时间（寄存器 - µs）：</translation>
        </message>
        <message>
            <source>Slopes :</source>
            <translation>斜率数：</translation>
        </message>
        <message>
            <source>KneePoint 1 (&lt; KneePoint2)</source>
            <translation>拐点 1（&lt; 拐点 2）</translation>
        </message>
        <message>
            <source>KneePoint 2 (&lt; ExposureTime)</source>
            <translation>拐点 2（&lt; 曝光时间）</translation>
        </message>
        <message>
            <source>Vlow2 (&lt; Vlow3)</source>
            <translation>Vlow2（&lt; Vlow3）</translation>
        </message>
        <message>
            <source>Vlow3 (&gt; Vlow2)</source>
            <translation>Vlow3（&gt; Vlow2）</translation>
        </message>
        <message>
            <source>Set HDR Raw value</source>
            <translation>设置 HDR 原始值</translation>
        </message>
        <message>
            <source>Annuler</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Internal</source>
            <translation>内部</translation>
        </message>
        <message>
            <source>External</source>
            <translation>外部</translation>
        </message>
    </context>
    <context>
        <name>CQDBXSApp</name>
        <message>
            <source>The sensor does not match the calibration file! Please check the calibration file.</source>
            <translation>传感器与校准文件不匹配！请检查校准文件。</translation>
        </message>
        <message>
            <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
            <translation>错误！扫描仪未正确连接到控制器。请关闭控制器并检查扫描仪连接，然后再重新运行软件。</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>无法连接 ECU。
请检查连接，然后单击“重试”。</translation>
        </message>
        <message>
            <source>Brisel properties</source>
            <translation>Brisel 属性</translation>
        </message>
    </context>
    <context>
        <name>CQDCorvelApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll 无效！</translation>
        </message>
    </context>
    <context>
        <name>CQDHarlenApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll 无效！</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>消息</translation>
        </message>
        <message>
            <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
            <translation>扫描仪无响应
当前进程已关闭。

请检查扫描仪的状态，然后按“确定”继续</translation>
        </message>
        <message>
            <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
            <translation>无法连接扫描仪。
请检查连接，然后单击“重试”。</translation>
        </message>
    </context>
    <context>
        <name>CQDPXIIApp</name>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>无法连接 ECU。
请检查连接，然后单击“重试”。</translation>
        </message>
        <message>
            <source>PellixII properties</source>
            <translation>PellixII 属性</translation>
        </message>
    </context>
    <context>
        <name>CQDPXSApp</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>无法连接 ECU。
请检查连接，然后按“重试”。</translation>
        </message>
        <message>
            <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
            <translation>错误！需要更新的 E.C.U. 固件版本（至少 %04d），当前版本为 %04d。</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
        </message>
        <message>
            <source>More than one E.C.U release  found in directory :
%hs
</source>
            <translation>在文件夹中找到多个 E.C.U 版本：
%hs
</translation>
        </message>
        <message>
            <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
            <translation>警告：为获得最佳数字化效果，建议每年重新校准扫描仪。</translation>
        </message>
    </context>
    <context>
        <name>CQD_CmdDriver</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>无法连接 ECU。
请检查连接，然后按“重试”。</translation>
        </message>
        <message>
            <source>Driver %hs is already installed.
Do you want to re-install it?</source>
            <translation>驱动程序 %hs 已安装。
是否重新安装？</translation>
        </message>
        <message>
            <source>Driver directory not defined for machine %hs</source>
            <translation>未为机器 %hs 定义驱动程序文件夹</translation>
        </message>
        <message>
            <source>The driver directory "%hs" is not a folder name.</source>
            <translation>驱动程序文件夹“%hs”不是文件夹名称。</translation>
        </message>
        <message>
            <source>Unable to find the driver in directory :
%hs\%hs
</source>
            <translation>在文件夹中找不到驱动程序：
%hs\%hs
</translation>
        </message>
        <message>
            <source>More than one driver found in directory :
%hs\%hs
</source>
            <translation>在文件夹中找到多个驱动程序：
%hs\%hs
</translation>
        </message>
        <message>
            <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
            <translation>在文件夹中找不到驱动程序的参数文件：
%hs\%hs
</translation>
        </message>
        <message>
            <source>The machine record names an axis channel beyond 0 to 7.</source>
            <translation>机器记录中的轴通道超出 0 到 7 的范围。</translation>
        </message>
        <message>
            <source>Error during the installation procedure</source>
            <translation>安装过程中出错</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogPellixProperties</name>
        <message>
            <source>Available</source>
            <translation>可用</translation>
        </message>
        <message>
            <source>%s is not a valid number</source>
            <translation>%s 不是有效数字</translation>
        </message>
        <message>
            <source>Scanner properties</source>
            <translation>扫描仪属性</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> 属性 </translation>
        </message>
        <message>
            <source>Model :</source>
            <translation>型号：</translation>
        </message>
        <message>
            <source>Serial number :</source>
            <translation>序列号：</translation>
        </message>
        <message>
            <source>Calibration date :</source>
            <translation>校准日期：</translation>
        </message>
        <message>
            <source>ECU firmware version (Pecut) :</source>
            <translation>ECU 固件版本 (Pecut)：</translation>
        </message>
        <message>
            <source>ECU firmware version (Pellix.bit) :</source>
            <translation>ECU 固件版本 (Pellix.bit)：</translation>
        </message>
        <message>
            <source>Scanner firmware version :</source>
            <translation>扫描仪固件版本：</translation>
        </message>
        <message>
            <source>w parameter :</source>
            <translation>w 参数：</translation>
        </message>
        <message>
            <source> Parameters </source>
            <translation> 参数 </translation>
        </message>
        <message>
            <source>Display halo (working distance)</source>
            <translation>显示光晕（工作距离）</translation>
        </message>
        <message>
            <source>Allow automatic video settings</source>
            <translation>允许自动视频设置</translation>
        </message>
        <message>
            <source>Delta :</source>
            <translation>增量：</translation>
        </message>
        <message>
            <source>Allow continuous acquisition mode</source>
            <translation>允许连续采集模式</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Production</source>
            <translation>生产</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogUnitProgress</name>
        <message>
            <source>Load Machine Driver</source>
            <translation>加载机器驱动程序</translation>
        </message>
        <message>
            <source>Initializing the machine, please wait...</source>
            <translation>正在初始化机器，请稍候...</translation>
        </message>
        <message>
            <source>Loading E.C.U update</source>
            <translation>正在加载 E.C.U 更新</translation>
        </message>
        <message>
            <source>Updating E.C.U, please wait...</source>
            <translation>正在更新 E.C.U，请稍候...</translation>
        </message>
    </context>
    <context>
        <name>QuendaServer</name>
        <message>
            <source>Failed to load libQuendaCore.so: %1</source>
            <translation>无法加载 libQuendaCore.so：%1</translation>
        </message>
        <message>
            <source>Socket error!</source>
            <translation>套接字错误！</translation>
        </message>
        <message>
            <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka "Quenda Toolkit Server") then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command "netstat -a -n -b -p TCP"
  Check that no Local Address ends with ":%u".
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
            <translation>无法创建监听套接字（端口 %u）：错误 %d。
请检查以下各项：
- 在任务管理器中结束 QuendaServer.exe 的所有实例
  （又名“Quenda Toolkit Server”），然后重新启动应用程序。
- 如果问题仍然存在，请在防火墙（Windows 防火墙或任何杀毒软件）中
  为 QuendaServer.exe 添加例外。
- 如果以上方法均无效，请打开命令
  提示符并运行命令“netstat -a -n -b -p TCP”
  检查是否有本地地址以“:%u”结尾。
  如果端口 %u 已被其他进程占用，请
  结束该进程，或编辑 QuendaServer.ini 并设置一个未使用的端口。</translation>
        </message>
        <message>
            <source>Failed to listen: unknown address </source>
            <translation>监听失败：未知地址 </translation>
        </message>
    </context>
    <context>
        <name>ScannerWindows</name>
        <message>
            <source>FPGA Version:</source>
            <translation>FPGA 版本：</translation>
        </message>
        <message>
            <source>Firmware Version:</source>
            <translation>固件版本：</translation>
        </message>
    </context>
</TS>
