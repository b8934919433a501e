<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ArchiveController</name>
    <message>
        <source>历史记录...</source>
        <translation>&amp;History...</translation>
    </message>
    <message>
        <source>浏览存档中保存的检验记录</source>
        <translation>Browse the checks kept in the archive</translation>
    </message>
    <message>
        <source>存档设置...</source>
        <translation>Ar&amp;chive Settings...</translation>
    </message>
    <message>
        <source>存档已关闭</source>
        <translation>Archive off</translation>
    </message>
    <message>
        <source>存档不可用</source>
        <translation>Archive Unavailable</translation>
    </message>
    <message>
        <source>恢复测量</source>
        <translation>Recover Measurements</translation>
    </message>
    <message>
        <source>上次运行未正常结束。是否恢复未关闭的测量窗口？</source>
        <translation>The last run did not end normally. Reopen the measurement windows it left open?</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>无法打开记录 %1：%2</source>
        <translation>Could not open check %1: %2</translation>
    </message>
    <message>
        <source>存档</source>
        <translation>Archive</translation>
    </message>
</context>
<context>
    <name>ArchiveSettingsDialog</name>
    <message>
        <source>本机</source>
        <translation>&amp;This computer</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>&amp;Server</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test &amp;Connection</translation>
    </message>
    <message>
        <source>存档设置</source>
        <translation>Archive Settings</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>&amp;Host</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Po&amp;rt</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>&amp;Database</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>&amp;User</translation>
    </message>
    <message>
        <source>SSL 模式</source>
        <translation>SS&amp;L mode</translation>
    </message>
    <message>
        <source>密码不保存在本程序中：请写入 ~/.pgpass 或 PGPASSFILE 指定的文件。</source>
        <translation>This program never stores a password: put it in ~/.pgpass or in the file that PGPASSFILE names.</translation>
    </message>
    <message>
        <source>正在连接...</source>
        <translation>Connecting...</translation>
    </message>
</context>
<context>
    <name>Batch</name>
    <message>
        <source>会话 %1 · %2</source>
        <translation>Session %1 · %2</translation>
    </message>
</context>
<context>
    <name>BatchPanel</name>
    <message>
        <source>按会话</source>
        <translation>By session</translation>
    </message>
    <message>
        <source>按样品编号前缀</source>
        <translation>By sample number prefix</translation>
    </message>
    <message>
        <source>前缀长度 </source>
        <translation>Prefix length </translation>
    </message>
    <message>
        <source>光泽度 (GU)</source>
        <translation>Gloss (GU)</translation>
    </message>
    <message>
        <source>选择两个或更多批次：</source>
        <translation>Choose two or more batches:</translation>
    </message>
    <message>
        <source>%1（%2 个试样）</source>
        <translation>%1 (%2 specimens)</translation>
    </message>
    <message>
        <source>%1 − %2：%3 GU，95% 置信区间 %4 … %5 GU</source>
        <translation>%1 − %2: %3 GU, 95% confidence interval %4 … %5 GU</translation>
    </message>
    <message>
        <source>%1 − %2：读数太少或没有变差，无法比较</source>
        <translation>%1 − %2: too few readings or no variation to compare</translation>
    </message>
    <message>
        <source>选择两个或更多批次进行比较。</source>
        <translation>Choose two or more batches to compare.</translation>
    </message>
    <message>
        <source>分组方式</source>
        <translation>Group by</translation>
    </message>
    <message>
        <source>前缀长度</source>
        <translation>Prefix length</translation>
    </message>
    <message>
        <source>批次</source>
        <translation>Batches</translation>
    </message>
</context>
<context>
    <name>CalibrationController</name>
    <message>
        <source>校准设置...</source>
        <translation>Calibration &amp;Settings...</translation>
    </message>
    <message>
        <source>校准记录</source>
        <translation>Calibration Log</translation>
    </message>
    <message>
        <source>无法保存校准记录：%1</source>
        <translation>Could not save the calibration record: %1</translation>
    </message>
    <message>
        <source>校验板...</source>
        <translation>Check &amp;Tiles...</translation>
    </message>
    <message>
        <source>校验板</source>
        <translation>Check Tiles</translation>
    </message>
    <message>
        <source>校验板登记保存在存档中，存档不可用时无法使用。</source>
        <translation>The register of check tiles is kept in the archive; it cannot be used while the archive is unavailable.</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>请先连接仪器，再校验。</source>
        <translation>Connect the instrument first, then check it.</translation>
    </message>
    <message>
        <source>尚未登记校验板：请先在“工具 ▸ 校验板...”中登记。</source>
        <translation>No check tile is registered: register one under “Tools ▸ Check Tiles...” first.</translation>
    </message>
    <message>
        <source>校验板 %1 的证书 %2 已于 %3 过期，不能用于校验。</source>
        <translation>The certificate %2 of check tile %1 expired on %3; the tile cannot be used for a check.</translation>
    </message>
    <message>
        <source>仪器的角度为 %1，校验板 %2 的角度为 %3°，不能校验。</source>
        <translation>The instrument measures at %1 and check tile %2 is certified at %3°; it cannot be checked on it.</translation>
    </message>
    <message>
        <source>读数的角度 %1 与校验板 %2 的角度 %3° 不符：校验已取消，未记录。</source>
        <translation>The reading&apos;s angle %1 does not match the angle %3° of check tile %2: the check was cancelled and nothing was logged.</translation>
    </message>
    <message>
        <source>校验通过</source>
        <translation>Check passed</translation>
    </message>
    <message>
        <source>校验失败</source>
        <translation>Check failed</translation>
    </message>
    <message>
        <source>校验板 %1（%2°，证书 %3）：%4 次读数平均 %5 GU，认证值 %6 GU，偏差 %7 GU，允许 ±%8 GU。</source>
        <translation>Check tile %1 (%2°, certificate %3): mean of %4 readings %5 GU, certified value %6 GU, deviation %7 GU, allowed ±%8 GU.</translation>
    </message>
    <message>
        <source>过期时禁止测量</source>
        <translation>Refuse measuring when overdue</translation>
    </message>
    <message>
        <source>校准记录...</source>
        <translation>Calibration &amp;Log...</translation>
    </message>
    <message>
        <source>校准记录保存在存档中，存档不可用时无法查看。</source>
        <translation>The calibration log is kept in the archive; it cannot be shown while the archive is unavailable.</translation>
    </message>
    <message>
        <source>无法读取校准记录：%1</source>
        <translation>Could not read the calibration log: %1</translation>
    </message>
    <message>
        <source>证书即将到期：校验板 %1 的证书 %2 有效期至 %3</source>
        <translation>Certificate expires soon: check tile %1, certificate %2, valid until %3</translation>
    </message>
</context>
<context>
    <name>CalibrationLogDialog</name>
    <message>
        <source>校准记录</source>
        <translation>Calibration Log</translation>
    </message>
    <message>
        <source>全部仪器</source>
        <translation>All instruments</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>仪器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>导出校准记录</source>
        <translation>Export the Calibration Log</translation>
    </message>
    <message>
        <source>Excel 文件 (*.xlsx)</source>
        <translation>Excel Workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>已将 %1 条记录导出到 %2。</source>
        <translation>Exported %1 records to %2.</translation>
    </message>
    <message>
        <source>无法导出校准记录：%1</source>
        <translation>Could not export the calibration log: %1</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This computer</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>正在查询服务器...</source>
        <translation>Asking the server...</translation>
    </message>
</context>
<context>
    <name>CalibrationLogModel</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>仪器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>校验板</source>
        <translation>Check tile</translation>
    </message>
    <message>
        <source>值 (GU)</source>
        <translation>Value (GU)</translation>
    </message>
    <message>
        <source>偏差 (GU)</source>
        <translation>Deviation (GU)</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
</context>
<context>
    <name>CalibrationLogText</name>
    <message>
        <source>定标</source>
        <translation>Standardisation</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>定标成功</source>
        <translation>Standardisation succeeded</translation>
    </message>
    <message>
        <source>定标失败</source>
        <translation>Standardisation failed</translation>
    </message>
    <message>
        <source>校验通过</source>
        <translation>Check passed</translation>
    </message>
    <message>
        <source>校验失败</source>
        <translation>Check failed</translation>
    </message>
</context>
<context>
    <name>CalibrationPanel</name>
    <message>
        <source>取消校验</source>
        <translation>Cancel Check</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>校验中 %1/%2</source>
        <translation>Checking %1/%2</translation>
    </message>
</context>
<context>
    <name>CalibrationSettings</name>
    <message>
        <source>定标间隔须为 1 至 %1 小时。</source>
        <translation>The standardisation interval must be 1 to %1 hours.</translation>
    </message>
    <message>
        <source>校验间隔须为 1 至 %1 小时。</source>
        <translation>The check interval must be 1 to %1 hours.</translation>
    </message>
    <message>
        <source>证书到期提醒须为 0 至 %1 天。</source>
        <translation>The certificate warning must be 0 to %1 days.</translation>
    </message>
</context>
<context>
    <name>CalibrationSettingsDialog</name>
    <message>
        <source>校准设置</source>
        <translation>Calibration Settings</translation>
    </message>
    <message>
        <source>定标间隔（小时）</source>
        <translation>Standardisation interval (hours)</translation>
    </message>
    <message>
        <source>校验间隔（小时）</source>
        <translation>Check interval (hours)</translation>
    </message>
    <message>
        <source>证书到期提醒（天）</source>
        <translation>Certificate warning (days before expiry)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>过期时禁止测量</source>
        <translation>Refuse measuring when overdue</translation>
    </message>
</context>
<context>
    <name>Capability</name>
    <message>
        <source>单侧规格限，只有单侧指数。</source>
        <translation>One-sided limit: only the one-sided index.</translation>
    </message>
    <message>
        <source>规则没有规格限。</source>
        <translation>The rule sets no limits.</translation>
    </message>
    <message>
        <source>试样少于 %1 个（%2 个）。</source>
        <translation>Fewer than %1 specimens (%2).</translation>
    </message>
    <message>
        <source>试样内没有变差。</source>
        <translation>No variation within specimens.</translation>
    </message>
    <message>
        <source>读数没有变差。</source>
        <translation>No variation in the readings.</translation>
    </message>
</context>
<context>
    <name>CapabilityPanel</name>
    <message>
        <source>光泽度 (GU)</source>
        <translation>Gloss (GU)</translation>
    </message>
    <message>
        <source>读数个数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>试样数：%1
读数数：%2
均值：%3 GU
组内标准差：%4 GU
总体标准差：%5 GU

Cp：%6
Cpk：%7
Pp：%8
Ppk：%9</source>
        <translation>Specimens: %1
Readings: %2
Mean: %3 GU
Within standard deviation: %4 GU
Overall standard deviation: %5 GU

Cp: %6
Cpk: %7
Pp: %8
Ppk: %9</translation>
    </message>
    <message>
        <source>—（%1）</source>
        <translation>— (%1)</translation>
    </message>
</context>
<context>
    <name>CheckSetupDialog</name>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>%1 · %2° · %3 GU · 证书 %4，有效期至 %5</source>
        <translation>%1 · %2° · %3 GU · certificate %4, valid until %5</translation>
    </message>
    <message>
        <source>校验板</source>
        <translation>Check Tiles</translation>
    </message>
    <message>
        <source>读数次数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>开始校验</source>
        <translation>Start Check</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ControlChartView</name>
    <message>
        <source>试样序号</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>光泽度 (GU)</source>
        <translation>Gloss (GU)</translation>
    </message>
    <message>
        <source>极差 (GU)</source>
        <translation>Range (GU)</translation>
    </message>
    <message>
        <source>试样均值</source>
        <translation>Specimen mean</translation>
    </message>
    <message>
        <source>单值</source>
        <translation>Individual</translation>
    </message>
    <message>
        <source>中心线</source>
        <translation>Centre line</translation>
    </message>
    <message>
        <source>控制上限</source>
        <translation>Upper control limit</translation>
    </message>
    <message>
        <source>控制下限</source>
        <translation>Lower control limit</translation>
    </message>
    <message>
        <source>警告带</source>
        <translation>Warning band</translation>
    </message>
    <message>
        <source>违反判异准则</source>
        <translation>Rule broken</translation>
    </message>
    <message>
        <source>第 %1 点，%2，%3 GU
%4</source>
        <translation>Point %1, %2, %3 GU
%4</translation>
    </message>
    <message>
        <source>单值或均值控制图</source>
        <translation>Individuals or means chart</translation>
    </message>
    <message>
        <source>极差控制图</source>
        <translation>Range chart</translation>
    </message>
    <message>
        <source>控制限</source>
        <translation>Control limits</translation>
    </message>
    <message>
        <source>规格限</source>
        <translation>Product limits</translation>
    </message>
</context>
<context>
    <name>DocumentController</name>
    <message>
        <source>&amp;新建</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>新建一个文档</source>
        <translation>Create a new document</translation>
    </message>
    <message>
        <source>&amp;打开...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>打开已有的文档</source>
        <translation>Open an existing document</translation>
    </message>
    <message>
        <source>&amp;保存</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>将文档保存到磁盘</source>
        <translation>Save the document to disk</translation>
    </message>
    <message>
        <source>&amp;另存为...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>以新的名称保存文档</source>
        <translation>Save the document under a new name</translation>
    </message>
    <message>
        <source>%1.txt</source>
        <translation>%1.txt</translation>
    </message>
    <message>
        <source>文件已打开</source>
        <translation>File loaded</translation>
    </message>
    <message>
        <source>文件已保存</source>
        <translation>File saved</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save Failed</translation>
    </message>
    <message>
        <source>无法保存文件 %1。
%2</source>
        <translation>Could not save the file %1.
%2</translation>
    </message>
    <message>
        <source>打开失败</source>
        <translation>Open Failed</translation>
    </message>
    <message>
        <source>无法读取文件 %1。
%2</source>
        <translation>Could not read the file %1.
%2</translation>
    </message>
</context>
<context>
    <name>DocumentFormat</name>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>读取第 %1 行时出错：%2</source>
        <translation>Error reading line %1: %2</translation>
    </message>
    <message>
        <source>文件长于 %1 字节的上限</source>
        <translation>The file is longer than the limit of %1 bytes</translation>
    </message>
    <message>
        <source>行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束</source>
        <translation>The line holds a lone carriage return (CR): the lines of a document must end with a line feed (LF or CR LF)</translation>
    </message>
    <message>
        <source>此行长于 %1 字节的上限</source>
        <translation>The line is longer than the limit of %1 bytes</translation>
    </message>
    <message>
        <source>不是有效的 UTF-8 文本</source>
        <translation>Not valid UTF-8 text</translation>
    </message>
    <message>
        <source>文档在此行之前就结束了</source>
        <translation>The document ends before this line</translation>
    </message>
    <message>
        <source>此处应为“%1”</source>
        <translation>Expected “%1” here</translation>
    </message>
    <message>
        <source>“%1”应有 %2 个值，而不是 %3 个</source>
        <translation>“%1” should have %2 values, not %3</translation>
    </message>
    <message>
        <source>“%1”不是 %2 到 %3 之间的整数</source>
        <translation>“%1” is not a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>不是 Velmora 文档</source>
        <translation>Not a Velmora document</translation>
    </message>
    <message>
        <source>文档头缺少版本号</source>
        <translation>The document header has no version number</translation>
    </message>
    <message>
        <source>文档头应有 2 个字段，而不是 %1 个</source>
        <translation>The document header should have 2 fields, not %1</translation>
    </message>
    <message>
        <source>不支持文档版本“%1”</source>
        <translation>Document version “%1” is not supported</translation>
    </message>
    <message>
        <source>“%1”表应有 %2 列，而不是 %3 列</source>
        <translation>The “%1” table should have %2 columns, not %3</translation>
    </message>
    <message>
        <source>“%1”表有 %2 行，超过 %3 行的上限</source>
        <translation>The “%1” table has %2 rows, more than the limit of %3</translation>
    </message>
    <message>
        <source>此行有 %1 个单元格，而表格有 %2 列</source>
        <translation>The line has %1 cells, but the table has %2 columns</translation>
    </message>
    <message>
        <source>第 %1 个单元格的反斜杠转义无效</source>
        <translation>Cell %1 holds an invalid backslash escape</translation>
    </message>
    <message>
        <source>第 %1 个单元格长于 %2 个字符的上限</source>
        <translation>Cell %1 is longer than the limit of %2 characters</translation>
    </message>
    <message>
        <source>图表有 %1 个点，超过 %2 个的上限</source>
        <translation>The chart has %1 points, more than the limit of %2</translation>
    </message>
    <message>
        <source>图表点应有键和值两个字段</source>
        <translation>A chart point should have two fields, a key and a value</translation>
    </message>
    <message>
        <source>文档结束后还有多余的文本</source>
        <translation>Extra text follows the end of the document</translation>
    </message>
    <message>
        <source>文件有 %1 字节，超过 %2 字节的上限</source>
        <translation>The file has %1 bytes, more than the limit of %2</translation>
    </message>
    <message>
        <source>计数器（counters）与标样表不符：标样表有 %1 行，普通计数 %2 与标样计数 %3 之和却不等于它</source>
        <translation>The counters (counters) do not match the standard table: it has %1 rows, but the plain count %2 and the standard count %3 do not add up to that</translation>
    </message>
    <message>
        <source>计数器（counters）与试样表不符：试样表有 %1 个试样，试样计数却是 %2</source>
        <translation>The counters (counters) do not match the sample table: it has %1 samples, but the sample count is %2</translation>
    </message>
    <message>
        <source>参考行（reference）%1 不在标样表的 %2 行之内</source>
        <translation>The reference row (reference) %1 is not among the %2 rows of the standard table</translation>
    </message>
    <message>
        <source>试样表（sample）有 %1 行，但文档没有参考行</source>
        <translation>The sample table (sample) has %1 rows, but the document has no reference row</translation>
    </message>
    <message>
        <source>试样表（sample）的参考行没有光泽度</source>
        <translation>The reference row of the sample table (sample) has no gloss</translation>
    </message>
    <message>
        <source>参考光泽度（standardGloss）%1 与参考行的光泽度“%2”不符</source>
        <translation>The reference gloss (standardGloss) %1 does not match the gloss “%2” of the reference row</translation>
    </message>
    <message>
        <source>“%1”表有 %2 行，超过文档 %3 行的上限</source>
        <translation>The “%1” table has %2 rows, more than the limit of %3 rows a document holds</translation>
    </message>
    <message>
        <source>“%1”表第 %2 行有一个单元格长于 %3 个字符的上限</source>
        <translation>Row %2 of the “%1” table has a cell longer than the limit of %3 characters</translation>
    </message>
    <message>
        <source>图表有 %1 个点，超过文档 %2 个的上限</source>
        <translation>The chart has %1 points, more than the limit of %2 points a document holds</translation>
    </message>
    <message>
        <source>仪器信息（instrument）的第 %1 个字段的反斜杠转义无效</source>
        <translation>Field %1 of the instrument (instrument) holds an invalid backslash escape</translation>
    </message>
    <message>
        <source>仪器信息（instrument）的第 %1 个字段长于 %2 个字符的上限</source>
        <translation>Field %1 of the instrument (instrument) is longer than the limit of %2 characters</translation>
    </message>
    <message>
        <source>“%1”表有 %2 行，文件余下的部分却容不下这么多行</source>
        <translation>The “%1” table has %2 rows, more than the rest of the file can hold</translation>
    </message>
    <message>
        <source>图表有 %1 个点，文件余下的部分却容不下这么多点</source>
        <translation>The chart has %1 points, more than the rest of the file can hold</translation>
    </message>
    <message>
        <source>文档长于 %1 字节的上限</source>
        <translation>The document is longer than the limit of %1 bytes</translation>
    </message>
    <message>
        <source>“%1”表第 %2 行有 %3 个单元格，而表格有 %4 列</source>
        <translation>Row %2 of the “%1” table has %3 cells, but the table has %4 columns</translation>
    </message>
    <message>
        <source>%1的反斜杠转义无效</source>
        <translation>%1 holds an invalid backslash escape</translation>
    </message>
    <message>
        <source>%1长于 %2 个字符的上限</source>
        <translation>%1 is longer than the limit of %2 characters</translation>
    </message>
    <message>
        <source>产品名称（product）</source>
        <translation>The product name (product)</translation>
    </message>
    <message>
        <source>不认识容差规则“%1”</source>
        <translation>Unknown tolerance rule “%1”</translation>
    </message>
    <message>
        <source>容差规则的文字（rule）</source>
        <translation>The wording of the tolerance rule (rule)</translation>
    </message>
    <message>
        <source>有 %1 个试样，文件余下的部分却容不下这么多行</source>
        <translation>There are %1 specimens, more lines than the rest of the file can hold</translation>
    </message>
    <message>
        <source>试样应有编号、首行和读数三个字段</source>
        <translation>A specimen should have three fields: its number, its first row and its readings</translation>
    </message>
    <message>
        <source>试样编号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>产品（product）的文字长于 %1 个字符的上限</source>
        <translation>A text of the product (product) is longer than the limit of %1 characters</translation>
    </message>
    <message>
        <source>第 %1 个试样的编号长于 %2 个字符的上限</source>
        <translation>The number of specimen %1 is longer than the limit of %2 characters</translation>
    </message>
    <message>
        <source>试样表（sample）的标称值行没有光泽度</source>
        <translation>The nominal row of the sample table (sample) has no gloss</translation>
    </message>
    <message>
        <source>产品的标称值 %1 与试样表标称值行的光泽度“%2”不符</source>
        <translation>The product’s nominal value %1 does not match the gloss “%2” of the sample table’s nominal row</translation>
    </message>
    <message>
        <source>产品的角度 %1 不是 20°、60° 或 85°</source>
        <translation>The product’s angle %1 is not 20°, 60° or 85°</translation>
    </message>
    <message>
        <source>产品每个试样的读数 %1 不在 1 至 10 之间</source>
        <translation>The product’s readings per specimen, %1, are not from 1 to 10</translation>
    </message>
    <message>
        <source>产品范围的最小值 %1 大于最大值 %2</source>
        <translation>The minimum %1 of the product’s range is above its maximum %2</translation>
    </message>
    <message>
        <source>有 %1 个试样（specimens），试样表却只有 %2 个读数</source>
        <translation>There are %1 specimens (specimens), but the sample table has only %2 readings</translation>
    </message>
    <message>
        <source>第 %1 个试样（specimens）之前的试样不足 %2 个读数</source>
        <translation>A specimen before specimen %1 (specimens) has fewer than %2 readings</translation>
    </message>
    <message>
        <source>第 %1 个试样（specimens）有 %2 个读数，而产品每个试样有 1 至 %3 个</source>
        <translation>Specimen %1 (specimens) has %2 readings, but the product takes 1 to %3 a specimen</translation>
    </message>
    <message>
        <source>第 %1 个试样（specimens）的第 %2 至 %3 行不在试样表的读数（第 1 至 %4 行）之内</source>
        <translation>Rows %2 to %3 of specimen %1 (specimens) are not among the readings of the sample table (rows 1 to %4)</translation>
    </message>
    <message>
        <source>第 %1 个试样（specimens）与前一个试样重叠</source>
        <translation>Specimen %1 (specimens) overlaps the one before it</translation>
    </message>
    <message>
        <source>试样表（sample）第 %1 行不属于任何试样</source>
        <translation>Row %1 of the sample table (sample) belongs to no specimen</translation>
    </message>
    <message>
        <source>文档没有产品，却有试样（specimens）</source>
        <translation>The document has specimens (specimens) but no product</translation>
    </message>
</context>
<context>
    <name>DueText</name>
    <message>
        <source>定标有效</source>
        <translation>Standardisation valid</translation>
    </message>
    <message>
        <source>定标即将到期</source>
        <translation>Standardisation due soon</translation>
    </message>
    <message>
        <source>定标已过期</source>
        <translation>Standardisation overdue</translation>
    </message>
    <message>
        <source>校验失败</source>
        <translation>Check failed</translation>
    </message>
    <message>
        <source>校验有效</source>
        <translation>Check valid</translation>
    </message>
    <message>
        <source>校验即将到期</source>
        <translation>Check due soon</translation>
    </message>
    <message>
        <source>校验已过期</source>
        <translation>Check overdue</translation>
    </message>
    <message>
        <source>定标已过期：请先点击“定标”为仪器定标。</source>
        <translation>Standardisation overdue: press “Standardise” to standardise the instrument first.</translation>
    </message>
    <message>
        <source>上次校验失败：请检查仪器，定标后用校验板重新校验。</source>
        <translation>The last check failed: inspect the instrument, standardise it and check it again on a check tile.</translation>
    </message>
    <message>
        <source>校验已过期：请点击“校验”，用校验板校验仪器。</source>
        <translation>Check overdue: press “Check” to check the instrument on a check tile.</translation>
    </message>
    <message>
        <source>标样和样品的测量在此之前不可进行；普通测量不受影响。</source>
        <translation>Standards and samples cannot be measured until then; plain readings are not affected.</translation>
    </message>
</context>
<context>
    <name>GlossChart</name>
    <message>
        <source>原始数据</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>试样</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>标样 %1</source>
        <translation>Standard %1</translation>
    </message>
    <message>
        <source>标称值 %1</source>
        <translation>Nominal %1</translation>
    </message>
    <message>
        <source>下限 %1</source>
        <translation>Minimum %1</translation>
    </message>
    <message>
        <source>上限 %1</source>
        <translation>Maximum %1</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定要删除所选记录吗?</source>
        <translation>Delete the selected checks?</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>无法删除所选记录：%1</source>
        <translation>Could not delete the selected checks: %1</translation>
    </message>
    <message>
        <source>筛选：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>仪器、序列号或计算机名</source>
        <translation>Instrument, serial number or computer name</translation>
    </message>
    <message>
        <source>日期：</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>From date</translation>
    </message>
    <message>
        <source>截止日期</source>
        <translation>To date</translation>
    </message>
    <message>
        <source>检验记录</source>
        <translation>Checks</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This computer</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>正在读取记录...</source>
        <translation>Reading the checks...</translation>
    </message>
    <message>
        <source>正在查询服务器...</source>
        <translation>Asking the server...</translation>
    </message>
    <message>
        <source>无法打开记录 %1：%2</source>
        <translation>Could not open check %1: %2</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>开始时间</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>仪器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>试样</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>合格率</source>
        <translation>Pass rate</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>产品 %1</source>
        <translation>Product %1</translation>
    </message>
    <message>
        <source>%1（第 %2 版）</source>
        <translation>%1 (version %2)</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
</context>
<context>
    <name>InstrumentLink</name>
    <message>
        <source>没有打开通讯端口 %1 的权限（%2）。
请在终端运行 sudo usermod -aG dialout $USER，然后注销并重新登录，再点击“刷新”。</source>
        <translation>You have no permission to open the port %1 (%2).
Run sudo usermod -aG dialout $USER in a terminal, log out and in again, then click “Refresh”.</translation>
    </message>
    <message>
        <source>通讯端口 %1 正被其他程序占用（%2）。
请关闭该程序，然后点击“刷新”。</source>
        <translation>The port %1 is in use by another program (%2).
Close that program, then click “Refresh”.</translation>
    </message>
    <message>
        <source>通讯端口 %1：%2</source>
        <translation>Port %1: %2</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>校准成功</source>
        <translation>Calibration succeeded</translation>
    </message>
    <message>
        <source>存储成功</source>
        <translation>Stored successfully</translation>
    </message>
    <message>
        <source>读取成功</source>
        <translation>Read successfully</translation>
    </message>
    <message>
        <source>设备连接:</source>
        <translation>Device connected: </translation>
    </message>
    <message>
        <source>通讯端口未打开：</source>
        <translation>Port not open: </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>设备通讯端口打开失败！</source>
        <translation>The port of the instrument could not be opened.</translation>
    </message>
    <message>
        <source>设备已断开：</source>
        <translation>Device disconnected: </translation>
    </message>
    <message>
        <source>通讯端口未打开，无法定标！</source>
        <translation>The port is not open: cannot standardise.</translation>
    </message>
    <message>
        <source>通讯端口未打开，无法测量！</source>
        <translation>The port is not open: cannot measure.</translation>
    </message>
    <message>
        <source>定标成功</source>
        <translation>Standardisation succeeded</translation>
    </message>
    <message>
        <source>定标失败</source>
        <translation>Standardisation failed</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>定标成功！</source>
        <translation>Standardisation succeeded.</translation>
    </message>
    <message>
        <source>定标失败！</source>
        <translation>Standardisation failed.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>My Velmora</source>
        <translation>My Velmora</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>设置...</source>
        <translation>Se&amp;ttings...</translation>
    </message>
    <message>
        <source>切换布局方向</source>
        <translation>Switch Layout &amp;Direction</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序</source>
        <translation>Exit the application</translation>
    </message>
    <message>
        <source>窗口(&amp;W)</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Cl&amp;ose</translation>
    </message>
    <message>
        <source>关闭当前窗口</source>
        <translation>Close the active window</translation>
    </message>
    <message>
        <source>关闭所有</source>
        <translation>Close &amp;All</translation>
    </message>
    <message>
        <source>关闭所有窗口</source>
        <translation>Close all the windows</translation>
    </message>
    <message>
        <source>&amp;平铺</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>平铺窗口</source>
        <translation>Tile the windows</translation>
    </message>
    <message>
        <source>&amp;叠加</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>叠加窗口</source>
        <translation>Cascade the windows</translation>
    </message>
    <message>
        <source>向前</source>
        <translation>Ne&amp;xt</translation>
    </message>
    <message>
        <source>将焦点移到下一个窗口</source>
        <translation>Move the focus to the next window</translation>
    </message>
    <message>
        <source>向后</source>
        <translation>Pre&amp;vious</translation>
    </message>
    <message>
        <source>将焦点移到上一个窗口</source>
        <translation>Move the focus to the previous window</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;关于</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>显示本程序的“关于”框</source>
        <translation>Show the application&apos;s About box</translation>
    </message>
    <message>
        <source>关于 Velmora</source>
        <translation>About Velmora</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;My Velmora&lt;/b&gt; 版本 %1&lt;/p&gt;&lt;p&gt;光泽度仪的桌面客户端：经 USB 串口连接仪器，测量镜面光泽度，以标准样板的读数为参照、按容差判定样品合格或不合格，并可将表格导出为 Excel 工作簿或从中导入。&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;My Velmora&lt;/b&gt; version %1&lt;/p&gt;&lt;p&gt;The desktop client of the glossmeter: it connects to the instrument over a USB serial port, measures specular gloss, judges samples pass or fail against the reading of a standard within a tolerance, and exports its tables to Excel workbooks or imports readings from them.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
</context>
<context>
    <name>MdiChild</name>
    <message>
        <source>通讯端口(&amp;P)</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>通讯端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>刷新通讯端口</source>
        <translation>Refresh ports</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>测量</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>仪器信息</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Readings table</translation>
    </message>
    <message>
        <source>试样表</source>
        <translation>Sample table</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>光泽度曲线</source>
        <translation>Gloss Chart</translation>
    </message>
    <message>
        <source>新建表格</source>
        <translation>New table</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开 Excel 工作簿</source>
        <translation>Open Excel workbook</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>导出到 Excel 工作簿</source>
        <translation>Export to Excel workbook</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>关闭应用程序</source>
        <translation>Close the application</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>定标</source>
        <translation>Standardise</translation>
    </message>
    <message>
        <source>标样测量模式</source>
        <translation>Standard measuring mode</translation>
    </message>
    <message>
        <source>标样测量</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>试样测量模式</source>
        <translation>Sample measuring mode</translation>
    </message>
    <message>
        <source>试样测量</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>测量 (F9)</source>
        <translation>Measure (F9)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>测量时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>测量角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>光泽度</source>
        <translation>Gloss</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>试样</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>标准偏差</source>
        <translation>Std. dev.</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>极差</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>合格率</source>
        <translation>Pass rate</translation>
    </message>
    <message>
        <source>没有标样，试样读数 %1 未记录</source>
        <translation>No standard: sample reading %1 not recorded</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定要清除当前数据吗?</source>
        <translation>Clear the current readings?</translation>
    </message>
    <message>
        <source>Gs</source>
        <translation>GU</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先测量标样... </source>
        <translation>Measure a standard first.</translation>
    </message>
    <message>
        <source>    退出应用? </source>
        <translation>Quit the application?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文档的行与 %1 列和 %2 列的表格不符</source>
        <translation>The rows of the document do not fit tables of %1 and %2 columns</translation>
    </message>
    <message>
        <source>标样行 %1 不在数据表中</source>
        <translation>The standard row %1 is not in the readings table</translation>
    </message>
    <message>
        <source>接收读数</source>
        <translation>Receive readings</translation>
    </message>
    <message>
        <source>本窗口不接收读数：请先勾选“接收读数”，再测量。</source>
        <translation>This window does not take readings: tick “Receive readings” first, then measure.</translation>
    </message>
    <message>
        <source>读数角度 %1 与产品“%2”的 %3° 不符，未记录</source>
        <translation>Reading at %1 not filed: product “%2” is measured at %3°</translation>
    </message>
    <message>
        <source>离散过大</source>
        <translation>Spread too large</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>试样编号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>读数 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>试样数</source>
        <translation>Specimens</translation>
    </message>
    <message>
        <source>警告数</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>试样结果</source>
        <translation>Specimen results</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>标称值</source>
        <translation>Nominal</translation>
    </message>
</context>
<context>
    <name>ProductLibraryDialog</name>
    <message>
        <source>显示已停用的产品</source>
        <translation>Show retired products</translation>
    </message>
    <message>
        <source>产品库</source>
        <translation>Product Library</translation>
    </message>
    <message>
        <source>标样读数</source>
        <translation>Standard reading</translation>
    </message>
    <message>
        <source>标称值</source>
        <translation>Nominal value</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>目标</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>标称值 (GU)</source>
        <translation>Nominal (GU)</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>警告带 (GU)</source>
        <translation>Warning band (GU)</translation>
    </message>
    <message>
        <source>每个试样的读数</source>
        <translation>Readings per specimen</translation>
    </message>
    <message>
        <source>离散限 (GU)</source>
        <translation>Spread limit (GU)</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Save Changes</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Retire</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法读取产品库：%1</source>
        <translation>Could not read the product library: %1</translation>
    </message>
    <message>
        <source>无法保存产品：%1</source>
        <translation>Could not save the product: %1</translation>
    </message>
    <message>
        <source>%1 副本</source>
        <translation>%1 copy</translation>
    </message>
    <message>
        <source>%1 副本 %2</source>
        <translation>%1 copy %2</translation>
    </message>
    <message>
        <source>停用产品“%1”？已用它判定的记录仍保留其规则。</source>
        <translation>Retire the product “%1”? Checks judged by it keep its rule.</translation>
    </message>
    <message>
        <source>无法停用产品：%1</source>
        <translation>Could not retire the product: %1</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>导入...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>导出产品库</source>
        <translation>Export the Product Library</translation>
    </message>
    <message>
        <source>Excel 文件 (*.xlsx)</source>
        <translation>Excel Workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>已将 %1 个产品导出到 %2。</source>
        <translation>Exported %1 products to %2.</translation>
    </message>
    <message>
        <source>无法导出产品库：%1</source>
        <translation>Could not export the product library: %1</translation>
    </message>
    <message>
        <source>导入产品库</source>
        <translation>Import Products</translation>
    </message>
    <message>
        <source>无法导入产品库，未导入任何产品：%1</source>
        <translation>Could not import the product library; nothing was imported: %1</translation>
    </message>
    <message>
        <source>已从 %2 导入 %1 个产品。</source>
        <translation>Imported %1 products from %2.</translation>
    </message>
    <message>
        <source>正在查询服务器...</source>
        <translation>Asking the server...</translation>
    </message>
    <message>
        <source>服务器产品库不可用（%1）：显示本机保存的上次副本，不能修改。</source>
        <translation>The server&apos;s product library is unavailable (%1): showing the last copy kept on this computer, which cannot be changed.</translation>
    </message>
    <message>
        <source>服务器产品库，所有工位共用。</source>
        <translation>The server&apos;s product library, shared by every station.</translation>
    </message>
    <message>
        <source>无法保存服务器产品库的副本：%1</source>
        <translation>Could not keep a copy of the server&apos;s product library: %1</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>容差 / 下限</source>
        <translation>Tolerance / lower limit</translation>
    </message>
    <message>
        <source>上侧容差 / 上限</source>
        <translation>Upper tolerance / upper limit</translation>
    </message>
</context>
<context>
    <name>ProductListModel</name>
    <message>
        <source>已停用</source>
        <translation>Retired</translation>
    </message>
    <message>
        <source>在用</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>警告带 (GU)</source>
        <translation>Warning band (GU)</translation>
    </message>
    <message>
        <source>每个试样的读数</source>
        <translation>Readings per specimen</translation>
    </message>
    <message>
        <source>离散限 (GU)</source>
        <translation>Spread limit (GU)</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
</context>
<context>
    <name>ProductPanel</name>
    <message>
        <source>自动递增</source>
        <translation>Count up</translation>
    </message>
    <message>
        <source>撤销上次读数</source>
        <translation>Undo last reading</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>（本机副本）</source>
        <translation>(local copy)</translation>
    </message>
    <message>
        <source>试样编号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>%1（第 %2 版）</source>
        <translation>%1 (version %2)</translation>
    </message>
    <message>
        <source>第 %1 版，%2°：%3</source>
        <translation>Version %1, %2°: %3</translation>
    </message>
    <message>
        <source>窗口中已有试样读数：清除后才能更换产品</source>
        <translation>The window holds sample readings: clear them to change the product</translation>
    </message>
    <message>
        <source>读数高于 70 GU：ISO 2813 建议改用 20° 测量</source>
        <translation>Reading above 70 GU: ISO 2813 advises measuring at 20°</translation>
    </message>
    <message>
        <source>读数低于 10 GU：ISO 2813 建议改用 85° 测量</source>
        <translation>Reading below 10 GU: ISO 2813 advises measuring at 85°</translation>
    </message>
</context>
<context>
    <name>ProductRules</name>
    <message>
        <source>± GU</source>
        <translation>± GU</translation>
    </message>
    <message>
        <source>± %</source>
        <translation>± %</translation>
    </message>
    <message>
        <source>− / + GU</source>
        <translation>− / + GU</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>产品须有名称。</source>
        <translation>A product needs a name.</translation>
    </message>
    <message>
        <source>已有名为“%1”的产品。</source>
        <translation>There is already a product named “%1”.</translation>
    </message>
    <message>
        <source>产品的角度须为 20°、60° 或 85°。</source>
        <translation>A product&apos;s angle must be 20°, 60° or 85°.</translation>
    </message>
    <message>
        <source>标称值须为 0 至 6553.5 GU 之间的数，最多一位小数。</source>
        <translation>The nominal value must be a number from 0 to 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>百分比容差须为 0 至 100.0 % 之间的数，最多一位小数。</source>
        <translation>A percent tolerance must be a number from 0 to 100.0 % with at most one decimal.</translation>
    </message>
    <message>
        <source>容差与限值须为 0 至 6553.5 GU 之间的数，最多一位小数。</source>
        <translation>Tolerances and limits must be numbers from 0 to 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>范围的最小值不能大于最大值。</source>
        <translation>The range&apos;s minimum cannot be above its maximum.</translation>
    </message>
    <message>
        <source>每个试样的读数须为 1 至 10 个。</source>
        <translation>A specimen takes 1 to 10 readings.</translation>
    </message>
    <message>
        <source>警告带须为大于 0、至多 6553.5 GU 的数，最多一位小数。</source>
        <translation>The warning band must be a number above 0 and at most 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>离散限须为大于 0、至多 6553.5 GU 的数，最多一位小数。</source>
        <translation>The spread limit must be a number above 0 and at most 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>%1 GU</source>
        <translation>%1 GU</translation>
    </message>
    <message>
        <source>标样</source>
        <translation>standard</translation>
    </message>
    <message>
        <source>%1，±%2 GU</source>
        <translation>%1, ±%2 GU</translation>
    </message>
    <message>
        <source>%1，±%2 %</source>
        <translation>%1, ±%2 %</translation>
    </message>
    <message>
        <source>%1，−%2 / +%3 GU</source>
        <translation>%1, −%2 / +%3 GU</translation>
    </message>
    <message>
        <source>≥ %1 GU</source>
        <translation>≥ %1 GU</translation>
    </message>
    <message>
        <source>≤ %1 GU</source>
        <translation>≤ %1 GU</translation>
    </message>
    <message>
        <source>%1 – %2 GU</source>
        <translation>%1 – %2 GU</translation>
    </message>
    <message>
        <source>产品“%1”已在别处改为第 %2 版，请重新打开产品库。</source>
        <translation>The product “%1” was changed to version %2 elsewhere meanwhile; open the product library again.</translation>
    </message>
</context>
<context>
    <name>ProductWorkbook</name>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>目标须为“%1”或“%2”。</source>
        <translation>The target must be “%1” or “%2”.</translation>
    </message>
    <message>
        <source>规则须为 %1 之一。</source>
        <translation>The rule must be one of %1.</translation>
    </message>
    <message>
        <source>标题须为 %1。</source>
        <translation>The headings must be %1.</translation>
    </message>
</context>
<context>
    <name>ProductsController</name>
    <message>
        <source>产品库...</source>
        <translation>&amp;Product Library...</translation>
    </message>
    <message>
        <source>产品库</source>
        <translation>Product Library</translation>
    </message>
    <message>
        <source>产品库保存在存档中，存档不可用时无法使用。</source>
        <translation>The product library is kept in the archive; it cannot be used while the archive is unavailable.</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>%1 已存在。
要替换它吗？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>ReadingArchive</name>
    <message>
        <source>存档 %1 无法使用（%2），已改名为 %3 保留，并已新建存档。</source>
        <translation>The archive %1 could not be used (%2); it was kept renamed as %3, and a new archive was made.</translation>
    </message>
    <message>
        <source>无法在 %1 建立本程序的锁文件。</source>
        <translation>Could not make the program&apos;s lock file in %1.</translation>
    </message>
    <message>
        <source>无法读取存档 %1：%2</source>
        <translation>Could not read the archive %1: %2</translation>
    </message>
    <message>
        <source>本次运行的读数只保存在测量窗口中，不会存档。</source>
        <translation>The readings of this run are kept only in the measurement windows, not in the archive.</translation>
    </message>
    <message>
        <source>无法写入存档 %1：%2</source>
        <translation>Could not write to the archive %1: %2</translation>
    </message>
    <message>
        <source>此后的读数只保存在测量窗口中，不会存档。</source>
        <translation>From now on the readings are kept only in the measurement windows, not in the archive.</translation>
    </message>
    <message>
        <source>存档中没有记录 %1。</source>
        <translation>The archive holds no check %1.</translation>
    </message>
    <message>
        <source>存档正被另一个程序占用，请稍后再试。</source>
        <translation>Another program is using the archive; try again shortly.</translation>
    </message>
    <message>
        <source>文件不是本程序的存档</source>
        <translation>the file is not an archive of this program</translation>
    </message>
    <message>
        <source>无法将 %1 改名为 %2</source>
        <translation>could not rename %1 to %2</translation>
    </message>
    <message>
        <source>无法打开或写入存档 %1：%2</source>
        <translation>Could not open or write to the archive %1: %2</translation>
    </message>
    <message>
        <source>存档 %1 的版本（%2）比本程序认识的版本（%3）新，本程序不会改动它。</source>
        <translation>The archive %1 has version %2, newer than the version this program knows (%3); this program leaves it unchanged.</translation>
    </message>
    <message>
        <source>无法切换到预写日志模式</source>
        <translation>could not switch to write-ahead logging</translation>
    </message>
    <message>
        <source>无法创建存档文件夹 %1。</source>
        <translation>Could not create the archive folder %1.</translation>
    </message>
    <message>
        <source>找不到 SQLite 数据库驱动（QSQLITE）。</source>
        <translation>The SQLite database driver (QSQLITE) is missing.</translation>
    </message>
    <message>
        <source>存档 %1 无法使用（%2），也无法移开：%3</source>
        <translation>The archive %1 could not be used (%2), nor moved aside: %3</translation>
    </message>
    <message>
        <source>其中可读的 %1 条读数已带入新存档，%2 条读数无法读取。</source>
        <translation>%1 readings that could still be read were carried into the new archive; %2 readings could not be read.</translation>
    </message>
    <message>
        <source>本机存档来自另一台计算机，已作为新工位继续</source>
        <translation>This archive came from another computer; it goes on as a new station</translation>
    </message>
    <message>
        <source>恢复不完整：%1 / %2 条读数</source>
        <translation>Recovery incomplete: %1 / %2 readings</translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>&amp;最近的文件</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
</context>
<context>
    <name>ReportController</name>
    <message>
        <source>导出报告...</source>
        <translation>Export Re&amp;port...</translation>
    </message>
    <message>
        <source>将本窗口的检验报告导出为 PDF</source>
        <translation>Export the inspection report of the window as a PDF</translation>
    </message>
    <message>
        <source>打印预览...</source>
        <translation>Print Pre&amp;view...</translation>
    </message>
    <message>
        <source>预览并打印本窗口的检验报告</source>
        <translation>Preview and print the inspection report of the window</translation>
    </message>
</context>
<context>
    <name>ReportInfoDialog</name>
    <message>
        <source>报告信息</source>
        <translation>Report Information</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>样品</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>批号</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>检测方法</source>
        <translation>Test method</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ReportPreview</name>
    <message>
        <source>报告页面</source>
        <translation>Report pages</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>页码</source>
        <translation>Page number</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>适合宽度</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>适合页面</source>
        <translation>Fit Page</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>共 %1 页</source>
        <translation>of %1</translation>
    </message>
    <message>
        <source>打印失败</source>
        <translation>Printing Failed</translation>
    </message>
    <message>
        <source>打印机未能开始打印。</source>
        <translation>The printer could not start printing.</translation>
    </message>
    <message>
        <source>打印未能完成。</source>
        <translation>Printing could not be completed.</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>光泽度检测报告</source>
        <translation>Gloss Inspection Report</translation>
    </message>
    <message>
        <source>仪器信息</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>参比与容差</source>
        <translation>Reference and Tolerance</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>光泽度曲线</source>
        <translation>Gloss Chart</translation>
    </message>
    <message>
        <source>试样数据</source>
        <translation>Sample Readings</translation>
    </message>
    <message>
        <source>标样数据</source>
        <translation>Standard Readings</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>报告日期</source>
        <translation>Report date</translation>
    </message>
    <message>
        <source>程序</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>样品</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>批号</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>检测方法</source>
        <translation>Test method</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>温度范围</source>
        <translation>Temperature range</translation>
    </message>
    <message>
        <source>参比</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>参比时间</source>
        <translation>Reference time</translation>
    </message>
    <message>
        <source>参比光泽度</source>
        <translation>Reference gloss</translation>
    </message>
    <message>
        <source>容差</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>（续）</source>
        <translation> (continued)</translation>
    </message>
    <message>
        <source>无记录</source>
        <translation>No readings</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>检验员</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>审核</source>
        <translation>Reviewed by</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>正在生成报告……</source>
        <translation>Generating the report…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>无法开始绘制 PDF</source>
        <translation>Could not start drawing the PDF</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>%1 ~ %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>定标：成功</source>
        <translation>Standardisation succeeded</translation>
    </message>
    <message>
        <source>定标：失败</source>
        <translation>Standardisation failed</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF Files (*.pdf)</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>报告已导出：</source>
        <translation>Report exported: </translation>
    </message>
    <message>
        <source>导出报告失败</source>
        <translation>Report Export Failed</translation>
    </message>
    <message>
        <source>无法写入报告 %1：
%2</source>
        <translation>Could not write the report %1:
%2</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>校验：通过</source>
        <translation>Check: passed</translation>
    </message>
    <message>
        <source>校验：失败</source>
        <translation>Check: failed</translation>
    </message>
    <message>
        <source>%1，校验板 %2，证书 %3（有效期至 %4），偏差 %5 GU</source>
        <translation>%1, check tile %2, certificate %3 (valid until %4), deviation %5 GU</translation>
    </message>
    <message>
        <source>定标已过期：读数 %1</source>
        <translation>Standardisation overdue: readings %1</translation>
    </message>
    <message>
        <source>产品与规则</source>
        <translation>Product and Rule</translation>
    </message>
    <message>
        <source>试样结果</source>
        <translation>Specimen Results</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>产品版本</source>
        <translation>Product version</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>每个试样读数</source>
        <translation>Readings per specimen</translation>
    </message>
    <message>
        <source>离散限</source>
        <translation>Spread limit</translation>
    </message>
    <message>
        <source>%1 GU</source>
        <translation>%1 GU</translation>
    </message>
    <message>
        <source>试样编号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>读数 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>离散</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>Incomplete</translation>
    </message>
    <message>
        <source>离散过大</source>
        <translation>Spread too large</translation>
    </message>
    <message>
        <source>试样读数</source>
        <translation>Sample readings</translation>
    </message>
    <message>
        <source>试样</source>
        <translation>Specimens</translation>
    </message>
</context>
<context>
    <name>RunRules</name>
    <message>
        <source>1 点超出 3σ</source>
        <translation>1 point beyond 3σ</translation>
    </message>
    <message>
        <source>3 点中有 2 点在同侧超出 2σ</source>
        <translation>2 of 3 points beyond 2σ on one side</translation>
    </message>
    <message>
        <source>5 点中有 4 点在同侧超出 1σ</source>
        <translation>4 of 5 points beyond 1σ on one side</translation>
    </message>
    <message>
        <source>连续 8 点在中心线同侧</source>
        <translation>8 points in a row on one side of the centre line</translation>
    </message>
</context>
<context>
    <name>ServerArchive</name>
    <message>
        <source>服务器上还没有存档。</source>
        <translation>The server holds no archive yet.</translation>
    </message>
    <message>
        <source>服务器上的记录不能从工位删除。</source>
        <translation>Records on the server cannot be deleted from a station.</translation>
    </message>
    <message>
        <source>找不到 PostgreSQL 数据库驱动（QPSQL）。</source>
        <translation>The PostgreSQL database driver (QPSQL) is not available.</translation>
    </message>
    <message>
        <source>服务器拒绝了用户 %1 的登录：密码错误或没有密码。密码取自 ~/.pgpass 或 PGPASSFILE 指定的密码文件。</source>
        <translation>The server refused the login of user %1: the password is wrong or missing. The password is taken from ~/.pgpass or the password file that PGPASSFILE names.</translation>
    </message>
    <message>
        <source>服务器 %1 上没有数据库 %2。</source>
        <translation>The server %1 has no database %2.</translation>
    </message>
    <message>
        <source>服务器 %1 上没有用户 %2。</source>
        <translation>The server %1 has no user %2.</translation>
    </message>
    <message>
        <source>无法连接服务器 %1：服务器未运行或无法到达。</source>
        <translation>Cannot connect to the server %1: it is not running or cannot be reached.</translation>
    </message>
    <message>
        <source>与服务器 %1 的 SSL 连接失败（SSL 模式 %2）。</source>
        <translation>The SSL connection to the server %1 failed (SSL mode %2).</translation>
    </message>
    <message>
        <source>无法连接服务器 %1。</source>
        <translation>Cannot connect to the server %1.</translation>
    </message>
    <message>
        <source>连接成功。服务器上还没有存档，第一次上传时建立。</source>
        <translation>Connected. The server holds no archive yet; it is created with the first upload.</translation>
    </message>
    <message>
        <source>连接成功。服务器存档版本 %1。</source>
        <translation>Connected. The server archive is at version %1.</translation>
    </message>
    <message>
        <source>服务器上的存档版本（%1）比本程序认识的版本（%2）新，本程序不会改动它。</source>
        <translation>The archive on the server is at version %1, newer than the version this program knows (%2); this program leaves it unchanged.</translation>
    </message>
    <message>
        <source>服务器数据库中已有不属于本程序的表 sessions，本程序不会改动它。</source>
        <translation>The server database already holds a table sessions that is not this program&apos;s; this program leaves it unchanged.</translation>
    </message>
    <message>
        <source>服务器没有在 5 秒内答复。</source>
        <translation>The server did not answer within 5 seconds.</translation>
    </message>
    <message>
        <source>服务器没有及时答复。</source>
        <translation>The server did not answer in time.</translation>
    </message>
</context>
<context>
    <name>ServerCalibrationLog</name>
    <message>
        <source>服务器上还没有校准记录。</source>
        <translation>The server holds no calibration log yet.</translation>
    </message>
    <message>
        <source>服务器没有在 10 秒内答复。</source>
        <translation>The server did not answer within 10 seconds.</translation>
    </message>
</context>
<context>
    <name>ServerProductLibrary</name>
    <message>
        <source>服务器上的产品库版本（%1）比本程序认识的版本（%2）新，本程序不会改动它。</source>
        <translation>The product library on the server has version %1, newer than the version %2 this program knows; this program leaves it alone.</translation>
    </message>
    <message>
        <source>服务器没有在 10 秒内答复。</source>
        <translation>The server did not answer within 10 seconds.</translation>
    </message>
</context>
<context>
    <name>ServerUploader</name>
    <message>
        <source>记录 %1（开始于 %2，工位 %3）与服务器上的不同：%4</source>
        <translation>Check %1 (started %2, station %3) differs from the server&apos;s: %4</translation>
    </message>
    <message>
        <source>服务器存档离线（服务器未运行或无法到达），%1 条待上传</source>
        <translation>Server archive offline (server not running or unreachable), %1 readings waiting to upload</translation>
    </message>
    <message>
        <source>服务器存档离线（服务器拒绝登录），%1 条待上传</source>
        <translation>Server archive offline (server refused the login), %1 readings waiting to upload</translation>
    </message>
    <message>
        <source>服务器存档离线（服务器存档无法使用），%1 条待上传</source>
        <translation>Server archive offline (server archive unusable), %1 readings waiting to upload</translation>
    </message>
    <message>
        <source>服务器存档冲突（记录 %1），%2 条待上传</source>
        <translation>Server archive conflict (check %1), %2 readings waiting to upload</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>服务器存档：%1 条待上传</source>
        <translation>Server archive: %1 readings waiting to upload</translation>
    </message>
    <message>
        <source>校准记录 %1（记于 %2，工位 %3）与服务器上的不同，它和其后的校准记录待上传</source>
        <translation>Calibration log entry %1 (logged %2, station %3) differs from the server&apos;s; it and the entries after it wait to upload</translation>
    </message>
    <message>
        <source>服务器存档冲突（校准记录 %1），%2 条待上传</source>
        <translation>Server archive conflict (calibration log entry %1), %2 readings waiting to upload</translation>
    </message>
</context>
<context>
    <name>TileRegisterDialog</name>
    <message>
        <source>校验板</source>
        <translation>Check Tiles</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>认证值 (GU)</source>
        <translation>Certified value (GU)</translation>
    </message>
    <message>
        <source>证书编号</source>
        <translation>Certificate number</translation>
    </message>
    <message>
        <source>有效期至</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>允许偏差 (GU)</source>
        <translation>Allowed deviation (GU)</translation>
    </message>
    <message>
        <source>证书状态</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法读取校验板登记：%1</source>
        <translation>Could not read the register of check tiles: %1</translation>
    </message>
    <message>
        <source>无法登记校验板：%1</source>
        <translation>Could not register the check tile: %1</translation>
    </message>
    <message>
        <source>删除校验板 %1（%2°）？其校验记录仍保留。</source>
        <translation>Remove check tile %1 (%2°)? Its checks stay in the log.</translation>
    </message>
    <message>
        <source>无法删除校验板：%1</source>
        <translation>Could not remove the check tile: %1</translation>
    </message>
    <message>
        <source>无法修改校验板：%1</source>
        <translation>Could not change the check tile: %1</translation>
    </message>
</context>
<context>
    <name>TileRules</name>
    <message>
        <source>校验板须有序列号。</source>
        <translation>A check tile needs a serial number.</translation>
    </message>
    <message>
        <source>校验板的角度须为 20°、60° 或 85°。</source>
        <translation>A check tile&apos;s angle must be 20°, 60° or 85°.</translation>
    </message>
    <message>
        <source>认证值须为 0 至 6553.5 GU 之间的数，最多一位小数。</source>
        <translation>The certified value must be a number from 0 to 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>校验板须有证书编号。</source>
        <translation>A check tile needs a certificate number.</translation>
    </message>
    <message>
        <source>证书有效期已过，不能登记为新的校验板。</source>
        <translation>The certificate has expired; the tile cannot be registered as a new check tile.</translation>
    </message>
    <message>
        <source>允许偏差须为大于 0、至多 6553.5 GU 的数，最多一位小数。</source>
        <translation>The allowed deviation must be a number above 0 and at most 6553.5 GU with at most one decimal.</translation>
    </message>
    <message>
        <source>已登记序列号为 %1、角度为 %2° 的校验板。</source>
        <translation>A check tile of serial number %1 at %2° is already registered.</translation>
    </message>
    <message>
        <source>证书有效</source>
        <translation>Certificate valid</translation>
    </message>
    <message>
        <source>证书即将到期</source>
        <translation>Certificate expires soon</translation>
    </message>
    <message>
        <source>证书已过期</source>
        <translation>Certificate expired</translation>
    </message>
</context>
<context>
    <name>ToleranceLimits</name>
    <message>
        <source>目标为每次检查的标样读数，没有固定的规格限。</source>
        <translation>The target is each check&apos;s standard reading: there are no fixed limits.</translation>
    </message>
</context>
<context>
    <name>TrendLoader</name>
    <message>
        <source>服务器上还没有试样记录。</source>
        <translation>The server holds no specimens yet.</translation>
    </message>
</context>
<context>
    <name>TrendWorkbook</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>样品编号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>仪器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>读数 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>均值 (GU)</source>
        <translation>Mean (GU)</translation>
    </message>
    <message>
        <source>极差 (GU)</source>
        <translation>Range (GU)</translation>
    </message>
    <message>
        <source>判异准则</source>
        <translation>Rule</translation>
    </message>
</context>
<context>
    <name>TrendsController</name>
    <message>
        <source>趋势分析...</source>
        <translation>T&amp;rends...</translation>
    </message>
    <message>
        <source>趋势分析</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>趋势分析读取存档中的测量，存档不可用时无法使用。</source>
        <translation>Trends read the measurements in the archive and cannot be used while it is unavailable.</translation>
    </message>
</context>
<context>
    <name>TrendsExport</name>
    <message>
        <source>趋势分析</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>已导出：%1</source>
        <translation>Exported: %1</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export Failed</translation>
    </message>
    <message>
        <source>无法写入 %1：
%2</source>
        <translation>Could not write %1:
%2</translation>
    </message>
    <message>
        <source>导出 PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF Files (*.pdf)</translation>
    </message>
    <message>
        <source>导出 PNG</source>
        <translation>Export PNG</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG Images (*.png)</translation>
    </message>
    <message>
        <source>无法保存图像。</source>
        <translation>Could not save the image.</translation>
    </message>
    <message>
        <source>导出 Excel</source>
        <translation>Export Excel</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel Workbooks (*.xlsx)</translation>
    </message>
</context>
<context>
    <name>TrendsReport</name>
    <message>
        <source>X̄-R 控制图（每个试样 %1 个读数）</source>
        <translation>X̄-R chart (%1 readings a specimen)</translation>
    </message>
    <message>
        <source>I-MR 控制图</source>
        <translation>I-MR chart</translation>
    </message>
    <message>
        <source>试样数</source>
        <translation>Specimens</translation>
    </message>
    <message>
        <source>均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>组内标准差</source>
        <translation>Within standard deviation</translation>
    </message>
    <message>
        <source>总体标准差</source>
        <translation>Overall standard deviation</translation>
    </message>
    <message>
        <source>中心线</source>
        <translation>Centre line</translation>
    </message>
    <message>
        <source>控制限</source>
        <translation>Control limits</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>判异准则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>趋势分析</source>
        <translation>Trend Analysis</translation>
    </message>
    <message>
        <source>过程能力</source>
        <translation>Process Capability</translation>
    </message>
    <message>
        <source>控制图</source>
        <translation>Control Chart</translation>
    </message>
    <message>
        <source>判异点</source>
        <translation>Rule Breaks</translation>
    </message>
    <message>
        <source>批次比较</source>
        <translation>Batch Comparison</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>TrendsWindow</name>
    <message>
        <source>趋势分析</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This station</translation>
    </message>
    <message>
        <source>无产品的测量</source>
        <translation>Measurements without a product</translation>
    </message>
    <message>
        <source>前 N 个点</source>
        <translation>First N points</translation>
    </message>
    <message>
        <source>日期范围</source>
        <translation>Date range</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>仪器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>基线</source>
        <translation>Baseline</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>值 (GU)</source>
        <translation>Value (GU)</translation>
    </message>
    <message>
        <source>判异准则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>控制图</source>
        <translation>Control charts</translation>
    </message>
    <message>
        <source>过程能力</source>
        <translation>Capability</translation>
    </message>
    <message>
        <source>批次比较</source>
        <translation>Batch comparison</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>正在查询服务器...</source>
        <translation>Asking the server...</translation>
    </message>
    <message>
        <source>正在读取存档...</source>
        <translation>Reading the archive...</translation>
    </message>
    <message>
        <source>%1 个试样，%2 处判异</source>
        <translation>%1 specimens, %2 rule breaks</translation>
    </message>
    <message>
        <source>；%1 个试样读数个数不同，未计入</source>
        <translation>; %1 specimens with another number of readings left out</translation>
    </message>
    <message>
        <source>；基线点不足，没有控制限</source>
        <translation>; too few baseline points for control limits</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Could not read: %1</translation>
    </message>
    <message>
        <source>导出 PDF...</source>
        <translation>Export P&amp;DF...</translation>
    </message>
    <message>
        <source>导出 PNG...</source>
        <translation>Export P&amp;NG...</translation>
    </message>
    <message>
        <source>导出 Excel...</source>
        <translation>Export &amp;Excel...</translation>
    </message>
    <message>
        <source>开始日期</source>
        <translation>From</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>To</translation>
    </message>
    <message>
        <source>基线点数</source>
        <translation>Baseline points</translation>
    </message>
    <message>
        <source>基线开始日期</source>
        <translation>Baseline from</translation>
    </message>
    <message>
        <source>基线结束日期</source>
        <translation>Baseline to</translation>
    </message>
    <message>
        <source>判异点</source>
        <translation>Rule breaks</translation>
    </message>
</context>
<context>
    <name>WholeFileWriter</name>
    <message>
        <source>系统没有说明原因</source>
        <translation>The system gave no reason</translation>
    </message>
</context>
<context>
    <name>Workbook</name>
    <message>
        <source>文件不是 zip 压缩包（zip 错误 %1）</source>
        <translation>The file is not a zip archive (zip error %1)</translation>
    </message>
    <message>
        <source>压缩包的条目多于 %1 个</source>
        <translation>The archive has more than %1 entries</translation>
    </message>
    <message>
        <source>压缩包的目录已损坏（zip 错误 %1）</source>
        <translation>The directory of the archive is damaged (zip error %1)</translation>
    </message>
    <message>
        <source>压缩包中没有部件 %1</source>
        <translation>The archive has no part %1</translation>
    </message>
    <message>
        <source>无法打开部件 %1（zip 错误 %2）</source>
        <translation>Could not open the part %1 (zip error %2)</translation>
    </message>
    <message>
        <source>部件 %1 声明了文档类型（DTD）</source>
        <translation>The part %1 declares a document type (DTD)</translation>
    </message>
    <message>
        <source>部件 %1 不是格式正确的 XML：%2（第 %3 行）</source>
        <translation>The part %1 is not well-formed XML: %2 (line %3)</translation>
    </message>
    <message>
        <source>部件 %1 提前结束</source>
        <translation>The part %1 ends early</translation>
    </message>
    <message>
        <source>读取部件 %1 时出错：%2</source>
        <translation>Error reading the part %1: %2</translation>
    </message>
    <message>
        <source>部件 %1 已损坏（zip 错误 %2）</source>
        <translation>The part %1 is damaged (zip error %2)</translation>
    </message>
    <message>
        <source>部件 %1 解压后大于 %2 字节</source>
        <translation>The part %1 is larger than %2 bytes unpacked</translation>
    </message>
    <message>
        <source>工作簿解压后超过了允许的大小</source>
        <translation>The workbook is larger than allowed when unpacked</translation>
    </message>
    <message>
        <source>单元格（%1, %2）在工作表之外</source>
        <translation>The cell (%1, %2) is outside the worksheet</translation>
    </message>
    <message>
        <source>文件不是电子表格工作簿</source>
        <translation>The file is not a spreadsheet workbook</translation>
    </message>
    <message>
        <source>工作簿中没有工作表</source>
        <translation>The workbook has no worksheet</translation>
    </message>
    <message>
        <source>部件 %1 的关系过多</source>
        <translation>The part %1 has too many relationships</translation>
    </message>
    <message>
        <source>工作簿列出的工作表过多</source>
        <translation>The workbook lists too many worksheets</translation>
    </message>
    <message>
        <source>有一个共享字符串长于上限</source>
        <translation>A shared string is longer than the limit</translation>
    </message>
    <message>
        <source>工作簿的共享字符串过多</source>
        <translation>The workbook has too many shared strings</translation>
    </message>
    <message>
        <source>有一个共享字符串长于 %1 个字符</source>
        <translation>A shared string is longer than %1 characters</translation>
    </message>
    <message>
        <source>有一个单元格的文本长于上限</source>
        <translation>The text of a cell is longer than the limit</translation>
    </message>
    <message>
        <source>工作表中有不属于任何行的单元格</source>
        <translation>The worksheet has a cell outside any row</translation>
    </message>
    <message>
        <source>工作表在 %1 处有单元格，超出了工作表的范围</source>
        <translation>The worksheet has a cell at %1, outside its range</translation>
    </message>
    <message>
        <source>第 %1 行超出了最后一列</source>
        <translation>Row %1 goes beyond the last column</translation>
    </message>
    <message>
        <source>工作表中有超出最后一行的行</source>
        <translation>The worksheet has rows beyond its last row</translation>
    </message>
    <message>
        <source>工作表的单元格多于 %1 个</source>
        <translation>The worksheet has more than %1 cells</translation>
    </message>
    <message>
        <source>单元格 %1 引用了不存在的共享字符串</source>
        <translation>The cell %1 refers to a shared string that does not exist</translation>
    </message>
    <message>
        <source>单元格 %1 的文本长于 %2 个字符</source>
        <translation>The text of the cell %1 is longer than %2 characters</translation>
    </message>
    <message>
        <source>工作簿的文本总量超过上限</source>
        <translation>The text of the workbook is larger than the limit</translation>
    </message>
    <message>
        <source>zip 错误 %1</source>
        <translation>zip error %1</translation>
    </message>
    <message>
        <source>无法写入工作簿部件 %1：%2</source>
        <translation>Could not write the workbook part %1: %2</translation>
    </message>
    <message>
        <source>无法开始写入工作簿：%1</source>
        <translation>Could not start writing the workbook: %1</translation>
    </message>
    <message>
        <source>无法写入工作簿的 zip 目录：%1</source>
        <translation>Could not write the zip directory of the workbook: %1</translation>
    </message>
    <message>
        <source>工作表“%1”的表头只有 %2 列，少于导入所需的 5 列（名称、测量时间、测量角度、温度、光泽度）。</source>
        <translation>The header of the sheet “%1” has only %2 columns, fewer than the 5 an import needs (name, time, angle, temperature, gloss).</translation>
    </message>
    <message>
        <source>表头只有 %1 列，少于导入所需的 5 列（名称、测量时间、测量角度、温度、光泽度）。</source>
        <translation>The header has only %1 columns, fewer than the 5 an import needs (name, time, angle, temperature, gloss).</translation>
    </message>
    <message>
        <source>%1没有温度</source>
        <translation>There is no temperature at %1</translation>
    </message>
    <message>
        <source>%1的温度“%2”不是 0 到 255 之间的整数</source>
        <translation>The temperature “%2” at %1 is not a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>%1没有光泽度</source>
        <translation>There is no gloss at %1</translation>
    </message>
    <message>
        <source>%1的光泽度“%2”不是 0 到 6553.5 之间的数值</source>
        <translation>The gloss “%2” at %1 is not a number from 0 to 6553.5</translation>
    </message>
    <message>
        <source>工作簿的读数多于 %1 条</source>
        <translation>The workbook holds more than %1 readings</translation>
    </message>
    <message>
        <source>工作表“%1”第 %2 行 %3 列</source>
        <translation>sheet “%1”, row %2, column %3</translation>
    </message>
    <message>
        <source>第 %1 行 %2 列</source>
        <translation>row %1, column %2</translation>
    </message>
    <message>
        <source>工作表“%1”的行未按行号排列：第 %2 行出现在第 %3 行之后</source>
        <translation>The rows of the sheet “%1” are out of order: row %2 comes after row %3</translation>
    </message>
    <message>
        <source>要导出的第 %1 行的单元格多于表头的 %2 列</source>
        <translation>Row %1 to export has more cells than the %2 columns of the header</translation>
    </message>
    <message>
        <source>要导出的第 %1 行有一个单元格长于 %2 个字符，Excel 的单元格容不下</source>
        <translation>Row %1 to export has a cell longer than %2 characters, more than an Excel cell holds</translation>
    </message>
    <message>
        <source>工作表“%1”解压后将大于 %2 字节，本程序无法再导入它</source>
        <translation>The sheet “%1” would be larger than %2 bytes unpacked, more than this program imports again</translation>
    </message>
    <message>
        <source>表头有 %1 列，超过工作表 %2 列的上限</source>
        <translation>The header has %1 columns, more than the limit of %2 a sheet holds</translation>
    </message>
    <message>
        <source>%1 行需要 %2 个工作表，超过一个工作簿 %3 个工作表的上限</source>
        <translation>%1 rows need %2 sheets, more than the limit of %3 sheets a workbook holds</translation>
    </message>
    <message>
        <source>试样编号</source>
        <translation>Sample number</translation>
    </message>
</context>
<context>
    <name>WorkbookController</name>
    <message>
        <source>导出...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>将表格内容导出为 Excel 工作簿</source>
        <translation>Export a table of the window to an Excel workbook</translation>
    </message>
    <message>
        <source>请选择需要导出的数据集... </source>
        <translation>Which readings do you want to export?</translation>
    </message>
    <message>
        <source>导出标样</source>
        <translation>Export Standards</translation>
    </message>
    <message>
        <source>导出试样</source>
        <translation>Export Samples</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>Excel 文件 (*.xlsx)</source>
        <translation>Excel Workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Export succeeded.</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export Failed</translation>
    </message>
    <message>
        <source>无法保存文件 %1。
%2</source>
        <translation>Could not save the file %1.
%2</translation>
    </message>
    <message>
        <source>选择Excel文件</source>
        <translation>Choose an Excel Workbook</translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation>Import Failed</translation>
    </message>
    <message>
        <source>窗口处于试样测量模式：导入会清除标样，试样读数将无从判定。
请先结束试样测量，再导入文件 %1。</source>
        <translation>The window is measuring samples: an import clears the reference, and the sample readings could not be judged.
Leave sample measurement first, then import the file %1.</translation>
    </message>
    <message>
        <source>无法导入文件 %1。
%2</source>
        <translation>Could not import the file %1.
%2</translation>
    </message>
    <message>
        <source>导入已取消</source>
        <translation>Import cancelled</translation>
    </message>
    <message>
        <source>无法导入文件 %1。
产品“%2”以标样为目标，但试样“%3”的读数之前没有标样读数，试样读数将无从判定。</source>
        <translation>Could not import the file %1.
Product “%2” is judged against a measured standard, but no standard reading comes before the readings of sample “%3”, so they could not be judged.</translation>
    </message>
    <message>
        <source>无法导入文件 %1。
第 %2 条读数（%3）的角度 %4 与产品“%5”的 %6° 不符，未导入任何读数。</source>
        <translation>Could not import the file %1.
Reading %2 (%3) was taken at %4, but product “%5” is measured at %6°; no reading was imported.</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>容差</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>容差设置:</source>
        <translation>Tolerance:</translation>
    </message>
    <message>
        <source>容差范围: 0 - %1</source>
        <translation>Tolerance range: 0 - %1</translation>
    </message>
</context>
<context>
    <name>standard</name>
    <message>
        <source>开始定标</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>请把定标板放到正确的位置</source>
        <translation>Place the standardisation tile in its position.</translation>
    </message>
</context>
</TS>
